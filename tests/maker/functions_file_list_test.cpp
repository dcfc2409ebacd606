// The file dialog's rules that need no screen: list order, bar movement,
// typed characters, the path line and the chosen path.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maker/functions/file_list.h"

namespace {

using maker::FileEntry;
using maker::ListView;

// Tests the file dialog's logic on plain data, without a machine or a screen. The list tests build
// entries or a ListView, apply one operation after another and compare the visible state: the
// index of the first entry shown and the row of the bar, whose sum is the selected entry. The name
// and path tests call functions that judge or build strings and check their limits. This helper
// makes a list entry; it copies at most one byte less than the name field holds, because strncpy
// adds no terminator to a name that fills its space.
FileEntry entry(std::uint16_t attribute, const char* name) {
    FileEntry e;
    e.attribute = attribute;
    std::strncpy(e.name, name, sizeof e.name - 1);
    return e;
}

TEST(FileListSort, GroupsByAttributeThenNames) {
    std::vector<FileEntry> list = {
        entry(0x20, "AB.NAM"),  entry(0x10, "ZED"),   entry(0x20, "A.NAM"),
        entry(0x00, "OLD.NAM"), entry(0x10, "ALPHA"), entry(0x20, "9LIVES.NAM"),
    };
    maker::sort_file_list(list.data(), int(list.size()));
    // Attributes sort as numbers, 0x00 before 0x10 before 0x20, and names only within a group. The
    // dot and the digits come before the letters, hence 9LIVES, then A.NAM, then AB.NAM.
    const char* expected[] = {"OLD.NAM", "ALPHA", "ZED", "9LIVES.NAM", "A.NAM", "AB.NAM"};
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_STREQ(list[i].name, expected[i]) << i;
}

// One key and the view expected after it. Steps build on each other, so a changed expectation
// affects the ones that follow.
struct Step {
    enum Key { down, up, page_down, page_up } key;
    int first_visible, bar_row; // after the key
};

// The view starts at its default first entry; only the entry count and the bar's row are set.
void run_steps(int entries, int bar_row, const std::vector<Step>& steps) {
    ListView view;
    view.entry_count = entries;
    view.bar_row = bar_row;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        switch (steps[i].key) {
        case Step::down:
            maker::list_bar_down(view);
            break;
        case Step::up:
            maker::list_bar_up(view);
            break;
        case Step::page_down:
            maker::list_page_down(view);
            break;
        case Step::page_up:
            maker::list_page_up(view);
            break;
        }
        EXPECT_EQ(view.first_visible, steps[i].first_visible) << "step " << i;
        EXPECT_EQ(view.bar_row, steps[i].bar_row) << "step " << i;
    }
}

// The window has 15 rows, 0 to 14, so here only the bar can move.
TEST(FileListBar, FifteenEntriesNeverScroll) {
    run_steps(
        15, 0,
        {{Step::up, 0, 0}, {Step::page_down, 0, 14}, {Step::down, 0, 14}, {Step::page_up, 0, 0}});
}

TEST(FileListBar, TwentyEntriesScrollUnderRowSeven) {
    std::vector<Step> steps;
    for (int b = 1; b <= 7; ++b)
        steps.push_back({Step::down, 0, b});
    steps.push_back({Step::down, 1, 7}); // the eighth Down scrolls
    run_steps(20, 0, steps);
    // A new view with the bar already on row 7. At 5 and 14 the selection is entry 19, the last of
    // 20. Going back, the first page up only returns the bar to row 7; the list moves with the
    // next one.
    run_steps(20, 7,
              {{Step::page_down, 5, 7},  // f 0 + 7 = 7 is too far: f = 20 - 15
               {Step::page_down, 5, 14}, // then the bar goes to the last entry
               {Step::down, 5, 14},      // nothing below the last
               {Step::up, 5, 13},        // near the end the bar moves, not the list
               {Step::page_up, 5, 7},
               {Step::page_up, 0, 7}, // f < 7: to the top
               {Step::page_up, 0, 0},
               {Step::up, 0, 0}});
}

TEST(FileListBar, LongListsPageBySevenAndUpScrollsFromTheMiddle) {
    // The last possible top is 40 - 15 = 25, so no step here reaches the end. Up with the bar on
    // row 7 scrolls the list, 14 to 13; paging up gives 13 - 7 = 6, and from 6 it stops at 0.
    run_steps(40, 7,
              {{Step::page_down, 7, 7},
               {Step::page_down, 14, 7},
               {Step::up, 13, 7},
               {Step::page_up, 6, 7},
               {Step::page_up, 0, 7}});
}

TEST(FileListBar, PageIcons) {
    ListView view;
    view.entry_count = 20;
    // A step of 7 would pass the last possible top, so it stops at 20 - 15 = 5. With 15 entries
    // that limit is 0 and the icon does nothing.
    maker::list_icon_down(view);
    EXPECT_EQ(view.first_visible, 5);
    maker::list_icon_up(view);
    EXPECT_EQ(view.first_visible, 0);
    view.entry_count = 15;
    maker::list_icon_down(view);
    EXPECT_EQ(view.first_visible, 0);
}

TEST(NameEntry, CharactersTakenAndRefused) {
    struct Case {
        std::uint16_t key;
        char shown;
    };
    // A shown value of 0 means refused. The backquote becomes @ by the same shift of 0x20 that
    // turns p into P, and 0xE1 gives A once its top bit is dropped as well. 0x148 must be refused
    // whole: its low byte alone would be the letter H.
    const Case cases[] = {
        {'p', 'P'}, {'Z', 'Z'}, {'7', '7'}, {'.', '.'},  {'`', '@'}, {'_', 0},
        {'"', 0},   {'?', 0},   {' ', 0},   {'*', 0},    {'\\', 0},  {':', 0},
        {0x148, 0}, {0x09, 0},  {'{', 0},   {0xE1, 'A'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maker::name_entry_character(c.key), c.shown) << c.key;
}

TEST(NameEntry, DosFileNames) {
    // One to eight characters, then optionally a dot and up to three more; X. shows that the
    // extension may be empty.
    for (const char* good : {"PARTY", "PARTY.DAB", "A.B", "ABCDEFGH.XYZ", "X."})
        EXPECT_TRUE(maker::is_dos_file_name(good)) << good;
    for (const char* bad : {"", ".DAB", "ABCDEFGHI", "A.B.C", "PARTY.DABX", ".."})
        EXPECT_FALSE(maker::is_dos_file_name(bad)) << bad;
}

TEST(PathLine, LongDirectoriesShowTheirTail) {
    EXPECT_EQ(maker::path_line_text(""), "");
    EXPECT_EQ(maker::path_line_text("GRAPHICS\\PARTY"), "GRAPHICS\\PARTY");
    const std::string thirty = "ABCDEFGH\\IJKLMNOP\\QRSTUVW\\XYZ"; // 29
    ASSERT_EQ(thirty.size(), 29u);
    // At 30 characters the line no longer fits. The leading directory, 8 characters, gives way to
    // two dots, so the tail starts at a backslash and the result has 24.
    EXPECT_EQ(maker::path_line_text(thirty + "1"), "..\\IJKLMNOP\\QRSTUVW\\XYZ1");
    // There is no backslash to cut at here, so only the length is checked.
    EXPECT_LE(maker::path_line_text(std::string(60, 'A')).size(), 27u);
}

TEST(ChosenPath, RootSubdirectoryAndTooLong) {
    char path[64];
    ASSERT_TRUE(maker::make_chosen_path('A', "", "NAME.EXT", path));
    EXPECT_STREQ(path, "A:\\NAME.EXT");
    ASSERT_TRUE(maker::make_chosen_path('C', "GRAPHICS", "PARTY.NAM", path));
    EXPECT_STREQ(path, "C:\\GRAPHICS\\PARTY.NAM");

    // A known filling makes any write by the refused call visible.
    std::memset(path, 'x', sizeof path);
    const std::string deep = std::string(50, 'D'); // 3 + 50 + 1 + 12 = 66
    EXPECT_FALSE(maker::make_chosen_path('C', deep, "ABCDEFGH.XYZ", path));
    EXPECT_EQ(path[0], 'x');                                          // untouched
    // 3 + 50 + 1 + 7 = 61 characters are accepted, where the 66 above were refused.
    EXPECT_TRUE(maker::make_chosen_path('C', deep, "ABCDEFG", path)); // exactly 61
}

TEST(ChosenPath, FileNamePart) {
    // The name starts after the last backslash or colon; the dot in the directory's name plays no
    // part.
    EXPECT_EQ(maker::file_name_part("C:\\MY.PIX\\PARTY"), "PARTY");
    EXPECT_EQ(maker::file_name_part("A:NAME"), "NAME");
    EXPECT_EQ(maker::file_name_part("NAME"), "NAME");
}

} // namespace
