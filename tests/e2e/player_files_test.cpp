// The file selection menu over a folder tree, and the failures that must
// leave the player running with its game as it was.
#include "player_support.h"

namespace {

using namespace player_e2e;

// Plays the player's menus by scripted keys on a temporary drive, then checks the captured screens
// and the files left behind. Menu entries are turned into pixel positions by entry_x and entry_y,
// and reversed_puzzle makes saves whose board is easy to recognise. The failure tests provoke an
// error, capture its message box and dismiss it with Space, then save the board again or inspect
// the drive to show that nothing changed. The key counts depend on the order of the listed files
// and on where the bar was left, so adding a file to a test can shift them.
Puzzle reversed_puzzle(const std::string& picture, int moves) {
    Puzzle p;
    p.picture_name = picture;
    for (int i = 0; i < 16; ++i)
        p.arrangement[i] = static_cast<std::uint8_t>(15 - i);
    p.move_count = moves;
    return p;
}

// Entry i (1-based) of the menu: where its text starts.
int entry_x(int i) {
    // A column holds 13 entries and columns are 104 pixels apart: entry 13 is at x 4, entry 14 at
    // 108 and entry 38 at 212.
    return 4 + 104 * ((i - 1) / 13);
}
int entry_y(int i) {
    // Rows are 10 pixels apart and start again at the top of each column: entry 13 is at y 140,
    // entry 14 back at 20.
    return 20 + 10 * ((i - 1) % 13);
}

// The bar is drawn on entry i: its left column is lit.
bool bar_on(const e2e::Pgm& m, int i) {
    return m.at(entry_x(i) - 3, entry_y(i) + 3) == 3;
}

TEST(PlayerFiles, ListsDirectoriesFirstAndShowsAtMost38) {
    PlayerRun p;
    p.put("PICS/INNER.PIC", four_by_four_picture());
    for (int i = 0; i < 40; ++i)
        p.put(std::string(i < 10 ? "P0" : "P").append(std::to_string(i)).append(".PIC"), "x");
    p.put("NOTES.TXT", "not a picture");
    const auto r = p.run("key Down\nkey Enter\npixels root.pgm\nkey Up\npixels wrapped.pgm\n"
                         "key Down\nkey Right\npixels right.pgm\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const e2e::Pgm m = p.screen("root.pgm");
    EXPECT_EQ(colours_in(m, entry_x(1), entry_y(1), entry_x(1) + 40, entry_y(1) + 7).count(2), 1u)
        << "PICS\\ first: cyan text, magenta under the bar";
    EXPECT_TRUE(bar_on(m, 1));
    EXPECT_EQ(colours_in(m, entry_x(38), entry_y(38), entry_x(38) + 60, entry_y(38) + 7).count(3),
              1u)
        << "entry 38 shown";
    EXPECT_EQ(colours_in(m, 316, 20, 319, 27), (std::set<int>{0})) << "entry 39 is not";
    EXPECT_TRUE(text_starts(m, 5, centred_left(19))) << "File Selection Menu";
    EXPECT_TRUE(bar_on(p.screen("wrapped.pgm"), 38)) << "Up from entry 1";
    // From entry 1, Right moves on by a full column of 13, to entry 14.
    EXPECT_TRUE(bar_on(p.screen("right.pgm"), 14)) << "Right moves a column";
}

TEST(PlayerFiles, EnterAndLeaveDirectoriesAndPlayFromThere) {
    PlayerRun p;
    p.put("PICS/INNER.PIC", four_by_four_picture());
    p.put("ROOT.PIC", std::string(16384, '\0'));
    // Into PICS\, back up through PrevDir\, in again, and choose inner.pic:
    // the game then finds it in the directory the menu was left in.
    const auto r =
        p.run("key Down\nkey Enter\nkey Enter\npixels inner.pgm\nkey Enter\n"
              "pixels back.pgm\nkey Enter\nkey Down\nkey Enter\n"
              "key Down\nkey Enter\npixels view.pgm\nkey Space\nkey Esc\nkey Space\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const e2e::Pgm inner = p.screen("inner.pgm");
    EXPECT_EQ(colours_in(inner, entry_x(1), entry_y(1), entry_x(1) + 60, entry_y(1) + 7).count(2),
              1u)
        << "PrevDir\\, cyan under the white bar";
    // The folder holds one picture, so the place of a third entry must be blank.
    EXPECT_EQ(colours_in(inner, entry_x(3), entry_y(3), 100, entry_y(3) + 7), (std::set<int>{0}));
    const e2e::Pgm back = p.screen("back.pgm");
    EXPECT_TRUE(bar_on(back, 1));
    EXPECT_EQ(colours_in(back, entry_x(2), entry_y(2), entry_x(2) + 60, entry_y(2) + 7).count(3),
              1u)
        << "root.pic listed again";
    const e2e::Pgm view = p.screen("view.pgm");
    for (int cell = 0; cell < 16; ++cell)
        EXPECT_EQ(piece_shown(view, cell), cell);
}

TEST(PlayerFiles, MissingPictureOfASavedPuzzleIsReportedAndTheGameKept) {
    PlayerRun p;
    // gone.pic is not put on the drive; the save merely names it, so loading works and the failure
    // comes at Solve.
    p.put("LOST.QMS", puzzle_bytes(reversed_puzzle("gone.pic", 3)));
    // Load lost.qms, Solve (fails), then save the board as after.qms.
    const auto r = p.run("key Up\nkey Up\nkey Enter\nkey Enter\nkey Up\nkey Up\nkey Enter\n"
                         "pixels box.pgm\nkey Space\nkey Down\nkey Enter\nkey Down\nkey Enter\n"
                         "type after\nkey Enter\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err << " (the player must not end on a missing file)";
    EXPECT_TRUE(text_starts(p.screen("box.pgm"), 88, centred_left(24)))
        << "File not found: gone.pic";
    Puzzle after;
    ASSERT_TRUE(read_puzzle(p.drive_file("AFTER.QMS"), after));
    EXPECT_EQ(after.picture_name, "gone.pic");
    EXPECT_EQ(after.move_count, 3);
    EXPECT_EQ(after.arrangement, reversed_puzzle("gone.pic", 3).arrangement);
}

TEST(PlayerFiles, MalformedSavesAreRefusedAndTheBoardStays) {
    PlayerRun p;
    p.put("GOOD.QMS", puzzle_bytes(reversed_puzzle("cat.pic", 5)));
    // The bad saves all have 2 moves and the good one 5, so the final count shows whether any part
    // of a refused file got through.
    Puzzle grid = reversed_puzzle("cat.pic", 2);
    grid.columns = 6;
    p.put("GRID.QMS", puzzle_bytes(grid));
    Puzzle arrangement = reversed_puzzle("cat.pic", 2);
    // Pieces are numbered 0 to 15, so 16 is the first value out of range.
    arrangement.arrangement[7] = 16;
    p.put("ARR.QMS", puzzle_bytes(arrangement));
    p.put("SHORT.QMS", puzzle_bytes(reversed_puzzle("cat.pic", 2)).substr(0, 1157));
    Puzzle path = reversed_puzzle("..\\cat.pic", 2);
    p.put("PATH.QMS", puzzle_bytes(path));
    // Listed: arr, good, grid, path, short.  Load good, then each bad one.
    std::string script = "key Up\nkey Up\nkey Enter\nkey Down\nkey Enter\n";
    // The list opens with the bar on good.qms, entry 2. Entry 4 therefore takes two Downs, and
    // entry 1 takes one Up. A refused file must not move that starting point, or the later counts
    // would be off.
    for (int entry : {1, 3, 4, 5}) {
        script += "key Enter\n";
        for (int i = 2; i < entry; ++i)
            script += "key Down\n";
        if (entry == 1)
            script += "key Up\n";
        script += "key Enter\npixels refused" + std::to_string(entry) + ".pgm\nkey Space\n";
    }
    // Up goes from Load to Save in the main menu. In the list, two Ups from entry 2 wrap past
    // entry 1 to the last entry, where a new name is typed.
    script += "key Up\nkey Enter\nkey Up\nkey Up\nkey Enter\ntype after\nkey Enter\nkey Esc\n";
    const auto r = p.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (int entry : {1, 3, 4, 5}) {
        const std::string name = entry == 1   ? "arr"
                                 : entry == 3 ? "grid"
                                 : entry == 4 ? "path"
                                              : "short";
        // The message is 21 characters, then the name, then 4 for ".qms": 28 for arr and 30 for
        // short.
        EXPECT_TRUE(text_starts(p.screen("refused" + std::to_string(entry) + ".pgm"), 88,
                                centred_left(21 + static_cast<int>(name.size()) + 4)))
            << "Damaged puzzle file: " << name << ".qms";
    }
    Puzzle after;
    ASSERT_TRUE(read_puzzle(p.drive_file("AFTER.QMS"), after));
    EXPECT_EQ(after.move_count, 5);
    EXPECT_EQ(after.columns, 4);
    EXPECT_EQ(after.arrangement, reversed_puzzle("cat.pic", 5).arrangement);
}

TEST(PlayerFiles, SavesThatCannotBeWrittenLeaveEverythingAsItWas) {
    // A write-protected drive: neither a new file nor the old one is touched.
    PlayerRun ro;
    const std::string old_bytes = puzzle_bytes(reversed_puzzle("cat.pic", 9));
    // put() writes to the folder directly, so the file can be placed there although the player
    // sees the drive as read-only.
    ro.put("OLD.QMS", old_bytes);
    const auto r = ro.run("key Down\nkey Down\nkey Down\nkey Enter\nkey Down\nkey Enter\n"
                          "type new\nkey Enter\npixels new.pgm\nkey Space\n"
                          "key Enter\nkey Enter\npixels old.pgm\nkey Space\nkey Esc\n",
                          {"--drive", "C=" + ro.drive() + ":ro"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(text_starts(ro.screen("new.pgm"), 88, centred_left(23)))
        << "Disk is write-protected";
    EXPECT_TRUE(text_starts(ro.screen("old.pgm"), 88, centred_left(23)));
    EXPECT_FALSE(std::filesystem::exists(ro.drive_file("NEW.QMS")));
    EXPECT_EQ(test_support::read_text(ro.drive_file("OLD.QMS")), old_bytes);
    // A count of one also rules out a partial or temporary file left under some other name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ro.drive()),
                            std::filesystem::directory_iterator()),
              1);

    // Names DOS cannot create: a wildcard, and a dot before ".qms".
    PlayerRun bad;
    const auto b =
        bad.run("key Down\nkey Down\nkey Down\nkey Enter\nkey Enter\ntype a*b\nkey Enter\n"
                "pixels star.pgm\nkey Space\nkey Enter\nkey Enter\ntype a.b\nkey Enter\n"
                "pixels dot.pgm\nkey Space\nkey Esc\n");
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_TRUE(text_starts(bad.screen("star.pgm"), 88, centred_left(26)))
        << "Invalid file name: a*b.qms";
    EXPECT_TRUE(text_starts(bad.screen("dot.pgm"), 88, centred_left(26)))
        << "Invalid file name: a.b.qms";
    // Neither name may leave a file behind, not even under a shortened form.
    EXPECT_TRUE(std::filesystem::is_empty(bad.drive()));
}

} // namespace
