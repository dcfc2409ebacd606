// The player's start-up, main menu and size dialog, end to end.
#include "player_support.h"

namespace {

using namespace player_e2e;

// Compared as a whole list with the run's text events, so a missing, extra or reordered line fails
// the adapter test.
const std::string graphics_error_lines[] = {
    "text Graphics error!",
    "text Tessellon does not recognize your graphics board.",
    "text Press any key to return.",
};

// Matches the whole event line, arguments included: "mode 1 1" is not found in a trace that holds
// just "mode 7 0".
bool has_event(const std::vector<std::string>& events, const std::string& wanted) {
    return std::find(events.begin(), events.end(), wanted) != events.end();
}

TEST(PlayerMenu, FourColourMenuShowsTitleItemsBarAndHints) {
    for (const char* adapter : {"vga", "cga"}) {
        // A new run, and so a new folder, for each adapter: a menu.pgm left by the first adapter
        // can't stand in for the second one's.
        PlayerRun p;
        const auto r = p.run("pixels menu.pgm\nkey Esc\n", {"--adapter", adapter});
        ASSERT_EQ(r.exit_code, 0) << adapter << r.err;
        EXPECT_TRUE(has_event(p.events(), "mode 1 1")) << adapter;
        const e2e::Pgm m = p.screen("menu.pgm");
        ASSERT_EQ(m.width, 320);
        ASSERT_EQ(m.height, 200);
        // Set equality works both ways: a stray colour fails, and so does a title that was not
        // drawn, which would leave {0}.
        EXPECT_EQ(colours_in(m, 0, 15, 319, 22), (std::set<int>{0, 1})) << "cyan title";
        // "Set Puzzle Sizes" is current: magenta text on a white bar.
        EXPECT_EQ(colours_in(m, 100, 39, 219, 48), (std::set<int>{2, 3}));
        EXPECT_EQ(colours_in(m, 100, 50, 219, 57), (std::set<int>{0, 3}));
        // text_left stops at the first pixel that is not 0, which here belongs to the bar and not
        // to a letter. Sixteen characters start at 160 - 64 = 96, so the bar's left edge is
        // expected at 91.
        EXPECT_EQ(text_left(m, 40), centred_left(16) - 5) << "the bar is 4 pixels wider each side";
        EXPECT_EQ(colours_in(m, 0, 145, 319, 152), (std::set<int>{0, 3}));
        // Twenty-three characters start at 160 - 92 = 68. The text itself is not read: ink first
        // met at x 68 to 70 passes.
        EXPECT_TRUE(text_starts(m, 190, centred_left(23))) << "Press <M> to use mouse.";
    }
}

TEST(PlayerMenu, HerculesMenuRunsInTheTwoColourMode) {
    PlayerRun p;
    const auto r =
        p.run("pixels menu.pgm\nkey Up\npixels exit.pgm\nkey Esc\n", {"--adapter", "hercules"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has_event(p.events(), "mode 7 0"));
    const e2e::Pgm m = p.screen("menu.pgm");
    ASSERT_EQ(m.width, 720);
    ASSERT_EQ(m.height, 348);
    // Items centred around x 360; the current one inverted by the bar.
    const int left = text_left(m, 40, 0, 719);
    // The 16 characters of item 1 take 128 pixels, so they start at 360 - 64 = 296 and the bar at
    // 291.
    EXPECT_EQ(left, 360 - 64 - 5);
    // Row 39 lies just above the text rows 40 to 47, so a lit pixel there comes from the bar and
    // not from a glyph.
    EXPECT_EQ(m.at(left, 39), 1) << "bar";
    const e2e::Pgm e = p.screen("exit.pgm");
    // Up from item 1 wraps to Exit, whose text is at y 90. Its four characters start at 344, which
    // puts the bar's edge at 339 and its top row at 89.
    EXPECT_EQ(e.at(360 - 16 - 5, 89), 1) << "bar on Exit after the wrap";
    EXPECT_EQ(e.at(left, 39), 0) << "bar gone from item 1";
}

TEST(PlayerMenu, UpAndDownWrap) {
    // Three pictures from one run: Exit reached by wrapping up, item 1 reached by wrapping down,
    // and Exit again after M. The first and last have the same current item, so what differs
    // between them comes from the redraw.
    PlayerRun p;
    const auto r = p.run("key Up\npixels exit.pgm\nkey Down\npixels first.pgm\nkey Up\n"
                         "key m\npixels redrawn.pgm\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const e2e::Pgm e = p.screen("exit.pgm");
    // Exit's four characters span x 144 to 175, so its bar is narrower than the rectangle and
    // background 0 shows beside it. Item 1's text spans 96 to 223 and its bar fills the same
    // columns, which is why 0 is absent from its set below.
    EXPECT_EQ(colours_in(e, 100, 89, 219, 98), (std::set<int>{0, 2, 3}))
        << "Exit: magenta on white";
    EXPECT_EQ(colours_in(e, 100, 40, 219, 47), (std::set<int>{0, 3}));
    const e2e::Pgm f = p.screen("first.pgm");
    EXPECT_EQ(colours_in(f, 100, 39, 219, 48), (std::set<int>{2, 3}));
    EXPECT_EQ(colours_in(f, 100, 90, 219, 97), (std::set<int>{0, 3}));
    // Drawn afresh with Exit current, the sound hint takes the cyan of Exit's text.
    EXPECT_EQ(colours_in(e, 0, 145, 319, 152), (std::set<int>{0, 3}));
    EXPECT_EQ(colours_in(p.screen("redrawn.pgm"), 0, 145, 319, 152), (std::set<int>{0, 1}));
}

TEST(PlayerMenu, EscLeavesFromEveryItemAndEnterOnExitToo) {
    // Zero to five Downs make each of the six items current in turn. The run with five Downs
    // stands on Exit and leaves with Enter, the others leave with Esc.
    for (int downs = 0; downs < 6; ++downs) {
        PlayerRun p;
        std::string script;
        for (int i = 0; i < downs; ++i)
            script += "key Down\n";
        script += downs == 5 ? "key Enter\n" : "key Esc\n";
        const auto r = p.run(script);
        EXPECT_EQ(r.exit_code, 0) << "item " << downs + 1 << r.err;
        // The exit must also be the last event traced, so nothing may follow it.
        EXPECT_EQ(p.events().back(), "exit 0");
    }
}

TEST(PlayerMenu, MouseHintDependsOnTheDriver) {
    struct Case {
        const char* mouse;
        bool hint;
    };
    // "none" and "iret" are two ways of having no usable driver, and the menu must treat both
    // alike.
    for (const Case c : {Case{"present", true}, Case{"none", false}, Case{"iret", false}}) {
        PlayerRun p;
        // M does nothing without a driver: the hint line stays empty.
        const auto r = p.run("key m\npixels menu.pgm\nkey Esc\n", {"--mouse", c.mouse});
        ASSERT_EQ(r.exit_code, 0) << c.mouse << r.err;
        const e2e::Pgm m = p.screen("menu.pgm");
        if (c.hint) {
            // The help texts are told apart by where they start: 26 characters begin at 160 - 104
            // = 56, the 34 of the keyboard help at 160 - 136 = 24.
            EXPECT_TRUE(text_starts(m, 190, centred_left(26))) << "Press <K> to use keyboard.";
            EXPECT_TRUE(text_starts(m, 170, centred_left(26))) << "Move highlight with mouse.";
        } else {
            EXPECT_EQ(colours_in(m, 0, 190, 319, 199), (std::set<int>{0})) << c.mouse;
            EXPECT_TRUE(text_starts(m, 170, centred_left(34))) << "keyboard help";
        }
    }
}

TEST(PlayerMenu, HoverMovesTheHighlightAndAClickAnywhereRunsIt) {
    PlayerRun p;
    // Over "Solve Puzzle" (y 60), then a click far from the items: no
    // picture is chosen yet, so the game answers with its framed message.
    const auto r = p.run("key M\nmouse 160 62\npixels hover.pgm\nclick 5 5\npixels box.pgm\n"
                         "key Space\nkey k\npixels back.pgm\nkey Esc\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const e2e::Pgm h = p.screen("hover.pgm");
    // Only the presence of white is asked for here, since the next check on item 1 shows that the
    // bar has left it.
    EXPECT_EQ(colours_in(h, 100, 59, 219, 68).count(3), 1u) << "bar on item 3";
    EXPECT_EQ(colours_in(h, 100, 40, 219, 47), (std::set<int>{0, 3}));
    const e2e::Pgm b = p.screen("box.pgm");
    // The three points step diagonally inwards from the corner, one pixel at a time, so each falls
    // on the next of the nested frame lines.
    EXPECT_EQ(b.at(1, 101), 3) << "frame, white";
    EXPECT_EQ(b.at(2, 102), 2) << "frame, magenta";
    EXPECT_EQ(b.at(3, 103), 1) << "frame, cyan";
    EXPECT_TRUE(text_starts(b, 110, centred_left(33))) << "No picture file has been selected";
    EXPECT_TRUE(text_starts(b, 120, centred_left(24))) << "Press any button or key.";
    const e2e::Pgm k = p.screen("back.pgm");
    // Space has closed the message and K has switched the mouse off again, so the 23-character
    // hint, starting at 68, must be back.
    EXPECT_TRUE(text_starts(k, 190, centred_left(23))) << "back to the M hint";
}

TEST(PlayerMenu, AdapterWithoutDriverGetsThreeLinesAndOneKey) {
    for (const char* adapter : {"mono", "ibm8514", "egamono"}) {
        PlayerRun p;
        // With an empty script no key ever comes, and exit code 3 shows that the program was still
        // waiting for one after its message.
        const auto waiting = p.run("", {"--adapter", adapter});
        EXPECT_EQ(waiting.exit_code, 3) << adapter << ": waits for a key";
        // Both runs write the same trace.txt. The comparison below wants the three lines once, so
        // the trace must hold this run alone.
        const auto r = p.run("key x\n", {"--adapter", adapter});
        ASSERT_EQ(r.exit_code, 0) << adapter << r.err;
        std::vector<std::string> text;
        for (const std::string& e : p.events()) {
            EXPECT_NE(e, "mode 1 1") << adapter << ": no menu mode";
            // rfind with position 0 looks at the start of the string alone, which makes it a
            // prefix test.
            if (e.rfind("text ", 0) == 0)
                text.push_back(e);
        }
        EXPECT_EQ(text, std::vector<std::string>(std::begin(graphics_error_lines),
                                                 std::end(graphics_error_lines)))
            << adapter;
    }
}

// The grid is read back from a saved puzzle written after the dialog.
Puzzle grid_after(const std::string& dialog_keys, const std::vector<std::string>& options = {}) {
    PlayerRun p;
    // The dialog keys must end with the main menu showing and item 1 current. From there three
    // Downs reach Save Unfinished Puzzle, the next two Enters choose it and NewFile, and the typed
    // g becomes G.QMS.
    const auto r = p.run(dialog_keys + "key Down\nkey Down\nkey Down\n"
                                       "key Enter\nkey Enter\ntype g\nkey Enter\nkey Esc\n",
                         options);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which this function's
    // return type does not allow.
    EXPECT_EQ(r.exit_code, 0) << dialog_keys << r.err;
    Puzzle puzzle;
    // A file of the wrong size leaves the puzzle at its defaults, 4 x 4 with 16 pieces. Cases that
    // expect 4 x 4 would then still match, so this check is what reports the failed read.
    EXPECT_TRUE(read_puzzle(p.drive_file("G.QMS"), puzzle)) << dialog_keys;
    return puzzle;
}

TEST(PlayerSizeDialog, KeysWrapCancelAndConfirm) {
    struct Case {
        const char* keys;
        int columns, rows;
    };
    // The highlight starts on the current 4 x 4. Five Rights come back to 4, so the table has five
    // columns. End then Down gives 4 x 4, so End goes to the last row of the first column, from
    // which Down wraps to the top.
    const Case cases[] = {
        {"key Enter\nkey Right\nkey Enter\n", 5, 4},
        {"key Enter\nkey Left\nkey Up\nkey Enter\n", 16, 10}, // both wrap
        {"key Enter\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Enter\n", 4, 4},
        {"key Enter\nkey PgDn\nkey Enter\n", 16, 10},
        {"key Enter\nkey End\nkey Down\nkey Enter\n", 4, 4},
        {"key Enter\nkey PgUp\nkey Down\nkey Home\nkey Right\nkey Enter\n", 5, 4},
        {"key Enter\nkey Right\nkey Down\nkey Esc\n", 4, 4}, // cancelled
        // Mouse: hovering over the 16 x 10 cell, then a click outside the table.
        {"key m\nkey Enter\nmouse 235 95\nclick 300 180\n", 16, 10},
        // Left of the first column's area still selects the first column.
        {"key m\nkey Enter\nmouse 82 70\nclick 300 180\n", 4, 5},
        {"key m\nkey Enter\nmouse 235 95\nmouse 20 144\nclick 20 144\n", 4, 4}, // Cancel
    };
    for (const Case& c : cases) {
        const Puzzle g = grid_after(c.keys);
        EXPECT_EQ(g.columns, c.columns) << c.keys;
        EXPECT_EQ(g.rows, c.rows) << c.keys;
        // The largest grid has 16 * 10 = 160 pieces, which still fits the one unsigned byte read
        // from the file.
        EXPECT_EQ(g.piece_count, c.columns * c.rows) << c.keys;
    }
}

TEST(PlayerSizeDialog, TableLooksRightInBothModes) {
    PlayerRun p;
    ASSERT_EQ(p.run("key Enter\npixels cga.pgm\nkey Esc\nkey Esc\n").exit_code, 0);
    const e2e::Pgm t = p.screen("cga.pgm");
    // One row above the highlight bar, which covers rows 59 to 68, so this is the table's
    // background without the bar's inversion.
    EXPECT_EQ(t.at(86, 58), 1) << "cyan background";
    EXPECT_EQ(t.at(245, 99), 1);
    // The all-ones bar over the first cell: cyan turns magenta, the white 16 black.
    EXPECT_EQ(colours_in(t, 85, 59, 116, 68), (std::set<int>{0, 2}));
    EXPECT_EQ(colours_in(t, 104, 50, 111, 57), (std::set<int>{0, 2})) << "heading 4 in magenta";

    PlayerRun h;
    ASSERT_EQ(h.run("key Enter\npixels herc.pgm\nkey Esc\nkey Esc\n", {"--adapter", "hercules"})
                  .exit_code,
              0);
    const e2e::Pgm m = h.screen("herc.pgm");
    EXPECT_EQ(m.at(286, 58), 0) << "no background on Hercules, x0 = 280";
    // This is x 285, the bar's left edge at x 85 in the other mode moved right by 200, as is the
    // background point above, 86 to 286.
    EXPECT_EQ(m.at(280 + 32 - 27, 60), 1) << "bar of the first cell";
}

TEST(PlayerSizeDialog, SameGridKeepsTheGameAndAnotherStartsAfresh) {
    // The first keys confirm the loaded 4 x 4 unchanged, the second choose 5 x 4.
    for (const char* keys : {"key Enter\n", "key Right\nkey Enter\n"}) {
        PlayerRun p;
        Puzzle saved;
        saved.picture_name = "cat.pic";
        // Pieces 15 down to 0 in cells 0 to 15: each piece occurs once, and the default 4 x 4 size
        // matches the 16 cells filled.
        for (int i = 0; i < 16; ++i)
            saved.arrangement[i] = static_cast<std::uint8_t>(15 - i);
        saved.move_count = 5;
        p.put("OLD.QMS", puzzle_bytes(saved));
        // Load OLD.QMS, the dialog, then save over OLD.QMS.
        const std::string script = "key Up\nkey Up\nkey Enter\nkey Enter\n"
                                   "key Home\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\n" +
                                   std::string(keys) +
                                   "key Down\nkey Down\nkey Down\nkey Enter\nkey Enter\nkey Esc\n";
        ASSERT_EQ(p.run(script).exit_code, 0) << keys;
        Puzzle after;
        ASSERT_TRUE(read_puzzle(p.drive_file("OLD.QMS"), after));
        // The file held 5 moves before the run, so the 0 of the second case also proves that it
        // was rewritten. Wrapping keys in a std::string compares the characters and not the
        // pointers.
        EXPECT_EQ(after.move_count, std::string(keys) == "key Enter\n" ? 5 : 0) << keys;
    }
}

} // namespace
