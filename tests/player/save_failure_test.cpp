// A save that fails part-way leaves the old file whole and the player's
// state as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include "host/headless/scripted_machine.h"
#include "platform/dos/posix_calls.h"
#include "player/play/saved_puzzle.h"
#include "player/shell/display_setup.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace player;

TEST(SaveFailure, FullDiskKeepsTheOldFileAndTheName) {
    const test_support::TempFolder temp("tess-player-save");
    const std::string folder = temp.str();
    // As long as a real saved puzzle, so a replaced file would show by its contents and not only
    // by its length.
    const std::string old_contents(1158, '\x5A');
    test_support::write_text(temp.path() / "OLD.QMS", old_contents);

    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', folder, false});
    // Enter on old.qms, then a key for the failure box.
    host::ScriptedMachine pc("key Enter\nkey Space\n", config);
    // The disk fills up after 100 bytes of the new file.
    int written = 0;
    // The hook sees each DOS call first: 0 lets it go on, an errno value makes it fail, and
    // lowering count shortens the write. A single write of 1158 bytes is cut to 100, and the next
    // one gets ENOSPC.
    pc::dos::set_fault_hook([&](pc::dos::SystemCall call, std::size_t& count) {
        if (call != pc::dos::SystemCall::write)
            return 0;
        if (written >= 100)
            return ENOSPC;
        // Here written is below 100, so the subtraction stays positive before it becomes a size_t.
        count = std::min<std::size_t>(count, 100 - written);
        written += static_cast<int>(count);
        return 0;
    });
    std::string name_after;
    const int code = pc.run([&] {
        reset_globals();
        register_drivers();
        open_standard_display_mode();
        init_highlight_bar();
        move_count = 7;
        save_puzzle();
        name_after = puzzle_name;
    });
    // The hook holds a reference to the local variable written and would also act on later tests,
    // so it must be removed before this function ends.
    pc::dos::set_fault_hook({});
    EXPECT_EQ(code, 0);
    const pc::Frame frame = pc.frame();
    ASSERT_EQ(frame.width, 320);
    // Row 81, column 47 of a frame stored row by row; the width check above keeps this index
    // meaningful.
    EXPECT_EQ(frame.colours[81 * 320 + 47], 3) << "the failure box's white frame";
    EXPECT_EQ(name_after, "") << "the name is taken only when the save succeeds";
    EXPECT_EQ(test_support::read_text(temp.path() / "OLD.QMS"), old_contents);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left";
}

} // namespace
