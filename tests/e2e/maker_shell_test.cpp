// tessforge end to end: start-up, the display check, About, Help, Quit by
// keyboard and by mouse, shortcuts, the mouse item with and without a mouse,
// and the I/O error box of a write-protected drive.  Screens are checked as
// colour numbers (pixels FILE.pgm) at places the layout fixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using e2e::count_colour;
using e2e::shows_desktop;

struct MakerRun {
    e2e::RunResult result;
    std::vector<std::string> events;
    std::string folder;
    e2e::Pgm screen(const std::string& name) const { return e2e::read_pgm(folder + "/" + name); }
    bool has_event(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// Runs tessforge on a script in `dir` (drive C unless `args` mounts others).
MakerRun run_maker(const e2e::TempDir& dir, const std::string& script,
                   std::vector<std::string> args = {}) {
    test_support::write_text(dir.file("script.txt"), script);
    std::vector<std::string> all = {"--headless", "--script", "script.txt", "--trace", "trace.txt"};
    all.insert(all.end(), args.begin(), args.end());
    MakerRun run;
    run.result = e2e::run(e2e::binary("tessforge"), all, dir.path(), 60);
    run.events = e2e::trace_events(e2e::read_lines(dir.file("trace.txt")));
    run.folder = dir.path();
    return run;
}

TEST(MakerShell, StartsWithTheTitleAndThenOpensTheHelpMenuOnAbout) {
    e2e::TempDir dir;
    const MakerRun run = run_maker(dir, "pixels title.pgm\nkey Esc\npixels menu.pgm\n");
    EXPECT_EQ(run.result.exit_code, 3) << run.result.err;
    for (const char* event :
         {"video-mode 4", "palette 0 0x00", "palette 1 0x14", "palette 2 0x11", "palette 3 0x1F"})
        EXPECT_TRUE(run.has_event(event)) << event;

    const e2e::Pgm title = run.screen("title.pgm");
    ASSERT_EQ(title.width, 320);
    // The window box from pixel 20 to 299, lines 40-135, on the desktop.
    EXPECT_EQ(count_colour(title, 3, 20, 40, 299, 40), 280);
    EXPECT_EQ(title.at(22, 41), 0);
    EXPECT_EQ(title.at(21, 60), 3);
    EXPECT_EQ(title.at(297, 60), 0);
    EXPECT_TRUE(shows_desktop(title, 0, 11, 19, 199));
    EXPECT_TRUE(shows_desktop(title, 300, 11, 319, 199));
    // The two framed pictures, and "Press Enter" in colour 2 between them.
    EXPECT_EQ(title.at(52, 102), 0);
    EXPECT_EQ(title.at(53, 103), 1);
    EXPECT_EQ(title.at(236, 128), 0);
    EXPECT_GT(count_colour(title, 2, 116, 112, 204, 119), 60);
    EXPECT_GT(count_colour(title, 1, 52, 80, 290, 95), 150); // the two lines in colour 1
    // The bar shows " ? " selected.
    EXPECT_EQ(title.at(2, 5), 0);
    EXPECT_EQ(title.at(30, 5), 3);

    // Any key ends the title; the " ? " pull-down is open on "About...".
    const e2e::Pgm menu = run.screen("menu.pgm");
    EXPECT_TRUE(shows_desktop(menu, 0, 60, 319, 199));
    EXPECT_EQ(menu.at(120, 16), 0); // the highlight over "About..."
    EXPECT_EQ(menu.at(120, 24), 3); // "Help..." not highlighted
    EXPECT_EQ(menu.at(0, 30), 0);   // the box's left edge
    EXPECT_EQ(menu.at(166, 30), 0); // the right shadow
    EXPECT_EQ(menu.at(2, 5), 0);    // " ? " still selected
}

TEST(MakerShell, RefusesMonochromeDisplaysWithAMessage) {
    for (const char* adapter : {"mono", "hercules", "egamono"}) {
        e2e::TempDir dir;
        const MakerRun run = run_maker(dir, "wait 10\n", {"--adapter", adapter});
        EXPECT_EQ(run.result.exit_code, 0) << adapter;
        EXPECT_TRUE(
            run.has_event("text This program requires at least a CGA graphics adapter to run."))
            << adapter;
        EXPECT_FALSE(run.has_event("video-mode 4")) << adapter;
    }
    e2e::TempDir dir;
    EXPECT_TRUE(run_maker(dir, "wait 10\n", {"--adapter", "cga"}).has_event("video-mode 4"));
}

TEST(MakerShell, AboutOpensFromTheMenuAndFromItsShortcut) {
    e2e::TempDir dir;
    const MakerRun run =
        run_maker(dir, "key Enter\nkey Enter\nwait 300\npixels about.pgm\nkey Enter\nwait 50\n"
                       "pixels closed.pgm\nkey Ctrl+a\nwait 200\npixels shortcut.pgm\n");
    const e2e::Pgm about = run.screen("about.pgm");
    // OK at column 17 (pixels 140-171), row 15, highlighted under keyboard control.
    EXPECT_EQ(about.at(139, 120), 0);                       // its frame
    EXPECT_EQ(about.at(141, 120), 0);                       // inverted blank
    EXPECT_EQ(about.at(52, 102), 0);                        // a framed picture
    EXPECT_GT(count_colour(about, 2, 24, 48, 295, 55), 40); // "Tessforge v1.00" in colour 2

    // Closed again: the desktop and the bar, " ? " selected.
    const e2e::Pgm closed = run.screen("closed.pgm");
    EXPECT_TRUE(shows_desktop(closed, 0, 11, 319, 199));
    EXPECT_EQ(closed.at(2, 5), 0);

    // Ctrl+A with the pull-down closed shows the same box.
    const e2e::Pgm shortcut = run.screen("shortcut.pgm");
    EXPECT_TRUE(std::equal(shortcut.pixels.begin() + 320 * 11, shortcut.pixels.end(),
                           about.pixels.begin() + 320 * 11));
}

TEST(MakerShell, HelpHasThreePagesAndCancelClosesIt) {
    e2e::TempDir dir;
    const MakerRun run = run_maker(
        dir, "key Enter\nkey Down\nkey Enter\nwait 300\npixels page1.pgm\nkey Enter\n"
             "pixels page2.pgm\nkey Enter\npixels page3.pgm\nkey Enter\npixels closed.pgm\n"
             "key F1\nkey Tab\nkey Enter\npixels cancelled.pgm\n");
    EXPECT_EQ(run.result.exit_code, 3);
    const e2e::Pgm page1 = run.screen("page1.pgm"), page2 = run.screen("page2.pgm"),
                   page3 = run.screen("page3.pgm");
    // The window covers pixels 4-315, lines 15-190; its buttons sit on row 21
    // (lines 175-182): " OK " at column 8 and " Cancel " at 25 on the first
    // two pages, " OK " alone at column 17 on the last.
    EXPECT_EQ(count_colour(page1, 3, 4, 15, 315, 15), 312);
    EXPECT_EQ(page1.at(70, 173), 0);
    EXPECT_EQ(page1.at(210, 173), 0);
    EXPECT_EQ(page2.at(210, 173), 0);
    EXPECT_EQ(page3.at(70, 173), 3);
    EXPECT_EQ(page3.at(210, 173), 3);
    EXPECT_EQ(page3.at(142, 173), 0);
    EXPECT_NE(page1.pixels, page2.pixels);
    EXPECT_NE(page2.pixels, page3.pixels);
    // "HELP for Tessforge" in colour 2 on page 1 only; headings in colour 1.
    EXPECT_GT(count_colour(page1, 2, 8, 23, 312, 30), 40);
    EXPECT_GT(count_colour(page2, 1, 8, 23, 312, 30), 40);

    const e2e::Pgm closed = run.screen("closed.pgm");
    EXPECT_TRUE(shows_desktop(closed, 0, 11, 319, 199));
    // F1 opens the first page; Cancel closes at once.
    const e2e::Pgm cancelled = run.screen("cancelled.pgm");
    EXPECT_EQ(cancelled.pixels, closed.pixels);
}

TEST(MakerShell, QuitAsksFirstAndReturnsToTextMode) {
    e2e::TempDir dir;
    // Esc in the box does nothing; " No" returns; then Enter on " Yes".
    const MakerRun run = run_maker(
        dir, "key Esc\nkey Esc\nkey Ctrl+q\nwait 100\npixels box.pgm\nkey Esc\nkey Tab\nkey Enter\n"
             "pixels back.pgm\nkey Ctrl+q\nkey Enter\n");
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(run.events.back(), "exit 0");
    EXPECT_TRUE(run.has_event("video-mode 3"));
    const e2e::Pgm box = run.screen("box.pgm");
    // The box from pixel 80 to 239, lines 70-117; " Yes" highlighted.
    EXPECT_EQ(count_colour(box, 3, 80, 70, 239, 70), 160);
    EXPECT_EQ(box.at(105, 104), 0);
    EXPECT_GT(count_colour(box, 1, 88, 86, 232, 93), 20); // "Quit?" in colour 1
    EXPECT_TRUE(shows_desktop(run.screen("back.pgm"), 0, 11, 319, 199));
}

TEST(MakerShell, RunsByMouseWithPressDragAndRelease) {
    e2e::TempDir dir;
    // "Select mouse..." from the open pull-down, then File > Quit by dragging
    // and " Yes" by a click.
    const MakerRun run = run_maker(
        dir, "key Enter\nkey Down\nkey Down\nkey Enter\nwait 300\npixels mouse.pgm\n"
             "mouse 40 5\npress left\nmouse 60 24\nmouse 60 40\nwait 50\npixels drag.pgm\n"
             "release left\nwait 300\nclick 120 105\n");
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_TRUE(run.has_event("video-mode 3"));
    // Under mouse control no title is selected.
    EXPECT_EQ(run.screen("mouse.pgm").at(2, 5), 3);
    // While dragging, " File " is open with "Quit" highlighted.
    const e2e::Pgm drag = run.screen("drag.pgm");
    EXPECT_EQ(drag.at(26, 5), 0);
    EXPECT_EQ(drag.at(212, 40), 0);
    EXPECT_EQ(drag.at(212, 24), 3);
}

TEST(MakerShell, WithoutADriverTheMouseItemIsDisabled) {
    e2e::TempDir dir;
    const MakerRun run =
        run_maker(dir,
                  "key Down\nkey Down\nkey Down\nwait 50\npixels menu.pgm\nkey Enter\n"
                  "wait 300\npixels help.pgm\n",
                  {"--mouse", "none"});
    const e2e::Pgm menu = run.screen("menu.pgm");
    EXPECT_GT(count_colour(menu, 2, 8, 29, 130, 36), 40); // "Select mouse..." in colour 2
    EXPECT_EQ(menu.at(120, 24), 0);                       // the highlight stays on "Help..."
    EXPECT_EQ(menu.at(140, 32), 3);
    // Enter runs Help, not the disabled item.
    EXPECT_EQ(run.screen("help.pgm").at(4, 15), 3);
}

TEST(MakerShell, ADriverWithoutAMouseLeavesKeyboardControl) {
    e2e::TempDir dir;
    const MakerRun run = run_maker(
        dir,
        "key Enter\nkey Down\nkey Down\nkey Enter\nwait 300\npixels after.pgm\nkey Enter\n"
        "wait 50\npixels menu.pgm\n",
        {"--mouse", "dead"});
    // Still under keyboard control: " ? " selected, and Enter opens its
    // pull-down with the item still "Select mouse..." (21 columns wide).
    const e2e::Pgm after = run.screen("after.pgm");
    EXPECT_EQ(after.at(2, 5), 0);
    EXPECT_TRUE(shows_desktop(after, 0, 11, 319, 199));
    const e2e::Pgm menu = run.screen("menu.pgm");
    EXPECT_EQ(menu.at(120, 16), 0);
    EXPECT_EQ(menu.at(166, 30), 0); // the shadow of a 21-column box
    EXPECT_TRUE(shows_desktop(menu, 168, 11, 319, 199));
}

TEST(MakerShell, AWriteProtectedDriveBringsUpTheIoErrorBox) {
    e2e::TempDir dir;
    const std::string drive = dir.file("disk");
    std::filesystem::create_directory(drive);
    // File > Load Print Shop Images, then "Make Dir" in the file dialog.
    const MakerRun run =
        run_maker(dir,
                  "key Esc\nkey Right\nkey Down\nkey Enter\nwait 300\nkey Tab\n"
                  "key Enter\ntype NEWDIR\nkey Enter\nwait 300\npixels error.pgm\nkey Enter\n"
                  "wait 100\npixels after.pgm\n",
                  {"--drive", "C=" + drive + ":ro"});
    EXPECT_EQ(run.result.exit_code, 3) << run.result.err;
    const e2e::Pgm error = run.screen("error.pgm");
    // The box at pixels 100-259, lines 80-119, over the repainted desktop,
    // with its icon from pixel 108, line 85.
    EXPECT_EQ(count_colour(error, 3, 100, 80, 259, 80), 160);
    EXPECT_TRUE(shows_desktop(error, 0, 11, 99, 199));
    EXPECT_TRUE(shows_desktop(error, 0, 120, 319, 199));
    EXPECT_GT(count_colour(error, 1, 108, 85, 130, 97), 60);
    EXPECT_FALSE(std::filesystem::exists(drive + "/NEWDIR"));
    // OK closes the box; the program goes on.
    EXPECT_TRUE(shows_desktop(run.screen("after.pgm"), 100, 95, 170, 119));
}

} // namespace
