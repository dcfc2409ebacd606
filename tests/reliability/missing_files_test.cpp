// Files and folders that go away or cannot be read under the programs: the
// program goes on, tells the user, and changes nothing it was not asked to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/headless/scripted_machine.h"
#include "maker/functions/puzzle_screen.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "platform/dos/dos.h"
#include "player/play/game.h"
#include "player/play/saved_puzzle.h"
#include "player/shell/display_setup.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "tests/e2e/e2e_support.h"
#include "tests/reliability/fault_plan.h"

namespace {

using namespace reliability;

// Mounts the folder as a writable drive C, so a file removed on the host is gone for the program
// too.
pc::MachineConfig drive_c(const Folder& folder) {
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', folder.str(), false});
    return config;
}

// Call this inside run and before a test puts its own values into the player's globals, because
// the reset comes first.
void start_player() {
    using namespace player;
    reset_globals();
    register_drivers();
    open_standard_display_mode();
    init_highlight_bar();
}

// A script line that captures the screen as colour numbers.
std::string capture(const Folder& where) {
    // message_box_shown reads this same file name, so the two must change together.
    return "pixels " + (where.path() / "box.pgm").string() + "\n";
}

// The player's message box: its frame's top line runs across the middle of
// the screen at line 81, drawn in the highest colour.
bool message_box_shown(const Folder& where) {
    const e2e::Pgm screen = e2e::read_pgm((where.path() / "box.pgm").string());
    // A capture of another width counts as no box, and is turned away before any pixel is looked
    // up.
    if (screen.width != 320)
        return false;
    // All 61 pixels from x 130 to 190 must match; a single other colour means the line is not
    // there.
    for (int x = 130; x <= 190; ++x)
        if (screen.at(x, 81) != 3)
            return false;
    return true;
}

TEST(MissingFiles, APictureGoneBetweenListingAndLoadingIsReported) {
    Folder folder("tess-rel-missing");
    write_text(folder.path() / "GONE.PIC", pattern_bytes(16384, 4));
    // Enter picks gone.pic; the capture is taken while the box waits.
    Folder captures("tess-rel-captures");
    // The order of the script matters: Enter answers the menu, the capture runs while the box is
    // up, and Space then closes it. Captures go to a folder of their own, so they never appear on
    // drive C.
    host::ScriptedMachine pc("key Enter\n" + capture(captures) + "key Space\n", drive_c(folder));
    std::string chosen;
    const int code = pc.run([&] {
        start_player();
        player::choose_picture();
        chosen = player::picture_name;
        // The removal has to fall between the two calls: earlier, the menu would have nothing to
        // list; later, the picture would already be loaded.
        fs::remove(folder.path() / "GONE.PIC");
        player::solve_puzzle();
    });
    EXPECT_EQ(code, 0) << "back to the caller after the box";
    // The menu hands back the name in lower case, though the file on disk is GONE.PIC.
    EXPECT_EQ(chosen, "gone.pic");
    EXPECT_TRUE(message_box_shown(captures));
}

// Works in two runs with the same folder and the same first key: the clean one finds the number of
// the host call that opens the file, the second removes the file just before that call.
TEST(MissingFiles, ASavedPuzzleGoneBetweenListingAndOpeningIsReported) {
    Folder folder("tess-rel-missing");
    player::SavedPuzzle puzzle;
    puzzle.columns = 4;
    puzzle.rows = 4;
    puzzle.piece_count = 16;
    puzzle.picture_name = "a.pic";
    const auto good = player::encode_saved_puzzle(puzzle);
    write_text(folder.path() / "GONE.QMS", std::string(good.begin(), good.end()));

    // A clean run to learn which host call opens the file: the last open.
    int last_open = -1;
    {
        host::ScriptedMachine pc("key Enter\n", drive_c(folder));
        const int clean_code = pc.run([&] {
            start_player();
            // Installed after start_player, so call 0 is the first one load_puzzle makes. The
            // second run sets its hook at the same point, which keeps the numbers comparable. A
            // default Fault has at = -1 and fails nothing.
            FaultInjector injector(Fault{});
            player::load_puzzle();
            const auto& calls = injector.calls();
            // There is no break, so the highest index wins: for open, read, open, read the result
            // is 2.
            for (int i = 0; i < int(calls.size()); ++i)
                if (calls[std::size_t(i)] == SystemCall::open)
                    last_open = i;
        });
        ASSERT_EQ(clean_code, 0);
    }
    // A value of -1 would mean no open was seen, and 0 that no host call came before it, which
    // leaves no room for a listing.
    ASSERT_GE(last_open, 1);

    Folder captures("tess-rel-captures");
    host::ScriptedMachine pc("key Enter\n" + capture(captures) + "key Space\n", drive_c(folder));
    std::string name_after = "unchanged";
    const int code = pc.run([&] {
        start_player();
        // Marker values, set after the reset in start_player, which show whether the failed load
        // touched the player's state.
        player::puzzle_name = "unchanged";
        player::move_count = 12;
        int call = 0;
        pc::dos::set_fault_hook([&](SystemCall, std::size_t&) {
            // The count starts at 0 and rises with every call, as the injector's index does. The
            // hook still returns 0, so the open itself goes ahead and meets the missing file.
            if (call++ == last_open)
                fs::remove(folder.path() / "GONE.QMS");
            return 0;
        });
        player::load_puzzle();
        // The hook holds references to locals of this function, so it is taken out before they
        // end.
        pc::dos::set_fault_hook({});
        name_after = player::puzzle_name;
        EXPECT_EQ(player::move_count, 12) << "the board stays as it was";
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(name_after, "unchanged");
    EXPECT_TRUE(message_box_shown(captures));
}

TEST(MissingFiles, AnUnreadableFolderIsReportedByThePlayersFileMenu) {
    Folder folder("tess-rel-unreadable");
    write_text(folder.path() / "A.PIC", pattern_bytes(16384, 5));
    // Every open fails as it does in a folder without read permission.
    Folder captures("tess-rel-captures");
    // No Enter comes first here: the listing fails, so the first key the program waits for is the
    // one that closes the box.
    host::ScriptedMachine pc(capture(captures) + "key Space\n", drive_c(folder));
    std::string chosen = "unchanged";
    const int code = pc.run([&] {
        start_player();
        player::picture_name = "unchanged";
        // Only opens are refused, and only from here on, so start_player runs undisturbed.
        // Injecting the error also makes the test work for root, whom real permissions would not
        // stop.
        pc::dos::set_fault_hook(
            [](SystemCall call, std::size_t&) { return call == SystemCall::open ? EACCES : 0; });
        player::choose_picture();
        pc::dos::set_fault_hook({});
        chosen = player::picture_name;
    });
    EXPECT_EQ(code, 0) << "the menu gives up with a box, not an empty list";
    EXPECT_EQ(chosen, "unchanged");
    EXPECT_TRUE(message_box_shown(captures));
}

TEST(MissingFiles, TheMakerKeepsItsPictureWhenTheFileIsGone) {
    Folder folder("tess-rel-missing");
    host::ScriptedMachine pc("", drive_c(folder));
    // The whole buffer gets a varied pattern, so that clearing it or overwriting just a part shows
    // up in the comparison at the end.
    const std::string before = pattern_bytes(maker::picture_buffer_size, 6);
    std::memcpy(maker::picture_buffer, before.data(), before.size());
    // Starts as true, so the test also fails if the run ends before the load is reached.
    bool loaded = true;
    pc.run([&] {
        maker::enter_graphics_mode();
        loaded = maker::load_puzzle_screen("C:\\GONE.DAB");
    });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(std::memcmp(maker::picture_buffer, before.data(), before.size()), 0);
}

} // namespace
