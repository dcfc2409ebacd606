// Leaving the player puts DOS back in the directory it started in, however
// far the file menu wandered.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/headless/scripted_machine.h"
#include "platform/dos/dos.h"
#include "player/shell/globals.h"
#include "player/start_up.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(StartDirectory, RestoredOnExit) {
    const test_support::TempFolder temp("tess-player-cd");
    const std::string folder = temp.str();
    std::filesystem::create_directories(folder + "/PICS/DEEP");
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', folder, false});
    config.start_directory = "C:\\PICS";
    std::filesystem::create_directories(folder + "/PICS/DEEP");
    test_support::write_text(temp.path() / "ROOT.PIC", "x");
    // Choose Screen Picture: into DEEP\, then PrevDir\ twice to the root,
    // where root.pic is chosen; then Esc out of the player.
    host::ScriptedMachine pc("key Down\nkey Enter\nkey Down\nkey Enter\nkey Enter\nkey Enter\n"
                             "key Down\nkey Enter\nkey Esc\n",
                             config);
    EXPECT_EQ(pc.run(player::run_player), 0);
    EXPECT_EQ(player::picture_name, "root.pic") << "the menu reached the root";
    std::string directory;
    std::uint16_t error = 0;
    ASSERT_TRUE(pc::dos::get_current_directory(0, directory, error));
    EXPECT_EQ(directory, "PICS");
}

} // namespace
