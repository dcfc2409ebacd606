// The maker's picture commands end to end: libraries, picker, sizes and
// colours, stamping, clear patterns, loading and saving, by keyboard and by
// mouse, each checked through the .DAB file the maker saves.
#include <gtest/gtest.h>

#include <filesystem>

#include "maker_functions_support.h"

namespace {

using namespace maker_e2e;

TEST(MakerRoad, PartyLibraryTwoByTwoStampedWithEnterAndSaved) {
    MakerRun maker;
    write_library(maker.drive, "PARTY", 6);
    maker.run(std::string(start_keys) + pick_graphic(1) + size_and_colours(4, 2, 1) +
              place(10, 20) + save_as("party") + "pixels end.pgm\n");
    ASSERT_EQ(maker.result.exit_code, 3) << maker.result.err;

    Picture saved, expected;
    ASSERT_TRUE(read_picture(maker.drive + "/PARTY.DAB", saved)) << "missing or not 16377 bytes";
    expected.stamp(1, 2, 2, 2, 1, 10, 20);
    EXPECT_EQ(saved.bytes, expected.bytes);

    // The screen shows the picture under the menu bar.
    const e2e::Pgm screen = e2e::read_pgm(maker.dir.file("end.pgm"));
    ASSERT_EQ(screen.width, 320);
    EXPECT_EQ(screen.at(40 + 87, 20 + 51), expected.pixel(40 + 87, 20 + 51));
    EXPECT_EQ(screen.at(200, 150), 0);
}

TEST(MakerRoad, EverySizeWithItsColoursAndLimits) {
    const int limit_x[3] = {58, 36, 14}, limit_y[3] = {148, 96, 44};
    for (int v = 0; v < 9; ++v) {
        SCOPED_TRACE("size " + std::to_string(v));
        const int across = v / 3 + 1, down = v % 3 + 1;
        const int foreground = v % 4, background = (v + 1) % 4;
        const int right = 6 * v + 3, lower = 13 * v + 5; // beyond the limits for the large sizes
        MakerRun maker;
        write_library(maker.drive, "PARTY", 6);
        maker.run(std::string(start_keys) + pick_graphic(v % 4) +
                  size_and_colours(v, foreground, background) + place(right, lower) +
                  save_as("SIZE"));
        Picture saved, expected;
        ASSERT_TRUE(read_picture(maker.drive + "/SIZE.DAB", saved));
        expected.stamp(v % 4, across, down, foreground, background,
                       std::min(right, limit_x[across - 1]), std::min(lower, limit_y[down - 1]));
        EXPECT_EQ(pixel_differences(saved, expected), 0);
    }
}

TEST(MakerRoad, PagingThroughSixGraphicsOfAPogLibrary) {
    MakerRun maker;
    write_library(maker.drive, "SIX", 6, true);
    // Picker buttons: slots 0-3, Cancel, previous page, next page.
    std::string script = std::string(start_keys) + "key Ctrl+g\nkey Enter\n";
    script += repeat("Right", 5) + "key Enter\n"; // previous on page 0: a beep
    script += "key Right\nkey Enter\n";           // next: graphics 4 and 5
    script += "key Enter\n";                      // next again: a beep
    script += "shot picker.png\n";
    script += "key Right\nkey Right\nkey Right\nkey Enter\n"; // slot 2 is empty: the picker again
    script += "key Right\nkey Enter\n";                       // slot 1 of the same page: graphic 5
    script += size_and_colours(0, 0, 3) + place(0, 0) + save_as("PAGE");
    maker.run(script);
    EXPECT_EQ(maker.count_starting("tone "), 2);
    Picture saved, expected;
    ASSERT_TRUE(read_picture(maker.drive + "/PAGE.DAB", saved));
    expected.stamp(5, 1, 1, 0, 3, 0, 0); // slot 1 of the second page
    EXPECT_EQ(pixel_differences(saved, expected), 0);
}

TEST(MakerRoad, CancellingThePickerOrAStageSavesNothingNew) {
    MakerRun maker;
    write_library(maker.drive, "PARTY", 6);
    // Cancel in the picker, Cancel! in the size window, Cancel in the colour
    // window: Save Puzzle Screen stays disabled, so Ctrl+S opens nothing.
    maker.run(std::string(start_keys) + "key Ctrl+g\nkey Enter\n" + repeat("Right", 4) +
              "key Enter\n" + "key Ctrl+i\nkey Enter\n" + repeat("Right", 9) + "key Enter\n" +
              "key Ctrl+i\nkey Enter\nkey Enter\n" + repeat("Right", 9) + "key Enter\n" +
              "key Ctrl+s\nkey Down x5\nkey Enter\ntype NOSAVE\nkey Enter\n");
    EXPECT_EQ(maker.result.exit_code, 3) << maker.result.err;
    EXPECT_FALSE(std::filesystem::exists(maker.drive + "/NOSAVE.DAB"));

    // Esc in the placement abandons it but still enables saving.
    MakerRun abandoned;
    write_library(abandoned.drive, "PARTY", 6);
    abandoned.run(std::string(start_keys) + pick_graphic(0) + size_and_colours(0, 1, 2) +
                  "key Right x4\nkey Esc\n" + save_as("EMPTY"));
    Picture saved;
    ASSERT_TRUE(read_picture(abandoned.drive + "/EMPTY.DAB", saved));
    EXPECT_EQ(saved.bytes, Picture().bytes);
}

TEST(MakerRoad, EachClearPatternOverALoadedPicture) {
    const int pairs[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1},
                              {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE("pattern " + std::to_string(p));
        MakerRun maker;
        Picture start;
        start.stamp(0, 1, 1, 1, 2, 5, 5);
        test_support::write_text(maker.drive + "/START.DAB", binary_text(start.bytes));
        // Load (enables saving), clear, save over the same name with " Yes".
        maker.run(std::string(start_keys) + "key Ctrl+l\nkey Enter\n" + "key Ctrl+x\n" +
                  repeat("Right", p) + "key Enter\n" + "key Ctrl+s\nkey Enter\nkey Enter\n");
        Picture saved, expected;
        ASSERT_TRUE(read_picture(maker.drive + "/START.DAB", saved));
        expected.fill(pairs[p][0], pairs[p][1]);
        EXPECT_EQ(pixel_differences(saved, expected), 0);
    }
}

TEST(MakerRoad, OverwriteQuestionNoKeepsTheFile) {
    MakerRun maker;
    write_library(maker.drive, "PARTY", 6);
    const std::string old(20000, '\xEE');
    test_support::write_text(maker.drive + "/KEEP.DAB", old);
    // The list now holds KEEP.DAB: Enter saves over it, the question gets " No".
    maker.run(std::string(start_keys) + pick_graphic(0) + size_and_colours(0, 1, 2) + place(1, 1) +
              "key Ctrl+s\nkey Enter\nkey Right\nkey Enter\n");
    EXPECT_EQ(test_support::read_text(maker.drive + "/KEEP.DAB"), old);
    // " Yes": exactly the 16377 new bytes, nothing of the longer old file.
    maker.run(std::string(start_keys) + pick_graphic(0) + size_and_colours(0, 1, 2) + place(1, 1) +
              "key Ctrl+s\nkey Enter\nkey Enter\n");
    Picture saved, expected;
    ASSERT_TRUE(read_picture(maker.drive + "/KEEP.DAB", saved));
    expected.stamp(0, 1, 1, 1, 2, 1, 1);
    EXPECT_EQ(saved.bytes, expected.bytes);
}

std::vector<std::uint8_t> packed_stripes() {
    // Lines of 80 bytes alternating 0x1B and 0xE4: a long run per line.
    std::vector<std::uint8_t> stream = {0x00, 0xF0, 0xF1};
    for (int line = 0; line < 200; ++line) {
        const std::uint8_t value = line % 3 == 0 ? 0x1B : line % 3 == 1 ? 0xE4 : 0xF0;
        stream.insert(stream.end(), {0xF1, 80, 0, value});
    }
    return stream;
}

TEST(MakerRoad, LoadsEachKindAndSavesItAgain) {
    const std::vector<std::uint8_t> header = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
    Picture raw;
    raw.stamp(3, 2, 1, 1, 3, 7, 30);
    raw.bytes[8000] = 0x01, raw.bytes[8003] = 0x02, raw.bytes[8004] = 0x03, raw.bytes[8005] = 0x04;
    Picture unpacked;
    for (int line = 0; line < 200; ++line)
        for (int x = 0; x < 80; ++x)
            unpacked.bytes[image_offset(line) + x] = line % 3 == 0   ? 0x1B
                                                     : line % 3 == 1 ? 0xE4
                                                                     : 0xF0;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const Picture* expected;
        bool palette;
    };
    std::vector<std::uint8_t> dax = header;
    dax.insert(dax.end(), raw.bytes.begin(), raw.bytes.end());
    std::vector<std::uint8_t> rlb = header;
    const std::vector<std::uint8_t> stream = packed_stripes();
    rlb.insert(rlb.end(), stream.begin(), stream.end());
    const Case cases[] = {
        {"PIC.DAB", raw.bytes, &raw, true},
        {"PIC.DAX", dax, &raw, true},
        {"PIC.PAK", stream, &unpacked, false},
        {"PIC.RLB", rlb, &unpacked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakerRun maker;
        test_support::write_text(maker.drive + "/" + c.name, binary_text(c.file));
        maker.run(std::string(start_keys) + "key Ctrl+l\nkey Enter\n" + save_as("AGAIN"));
        Picture saved;
        ASSERT_TRUE(read_picture(maker.drive + "/AGAIN.DAB", saved));
        EXPECT_EQ(pixel_differences(saved, *c.expected), 0);
        if (c.palette) {
            EXPECT_EQ(saved.bytes, c.expected->bytes);
            EXPECT_EQ(maker.count_starting("palette 3 0x04"), 1);
        }
    }
}

TEST(MakerRoad, ATypedNameOfAnotherKindIsRefusedWhenLoading) {
    MakerRun maker;
    Picture start;
    test_support::write_text(maker.drive + "/PIC.PIC", binary_text(start.bytes));
    maker.run(std::string(start_keys) + "key Ctrl+l\n" + repeat("Down", 5) +
              "key Enter\ntype PIC.PIC\nkey Enter\n" + "pixels refused.pgm\n");
    // The dialog is still open: its empty list is white where the desktop
    // would be black and cyan.
    const e2e::Pgm screen = e2e::read_pgm(maker.dir.file("refused.pgm"));
    ASSERT_EQ(screen.width, 320);
    EXPECT_EQ(screen.at(60, 150), 3);
    EXPECT_EQ(screen.at(61, 150), 3);
}

TEST(MakerRoad, ByMouseFromLibraryToSavedPicture) {
    MakerRun maker;
    write_library(maker.drive, "PARTY", 6);
    std::string s = start_keys;
    // " ? " pull-down, third item: Select mouse...
    s += "key Enter\nkey Down\nkey Down\nkey Enter\n";
    // File menu: press on its title, drag to "Load Print Shop Images", release.
    s += "mouse 35 4\npress left\nmouse 40 24\nrelease left\n";
    s += "click 60 59\n";                                       // the first list row: PARTY.NAM
    s += "click 180 100\n";                                     // slot 1 (CAKE)
    s += "click 140 60\n";                                      // size " 2x2"
    s += "click 96 115\nclick 192 99\n";                        // foreground 2, background 1
    s += "click 104 147\n";                                     // " Done"
    s += "mouse 80 40\nmouse 88 41\nclick 88 41\n";             // stamp at byte column 22, line 41
    s += "mouse 35 4\npress left\nmouse 40 32\nrelease left\n"; // Save Puzzle Screen
    s += "click 230 172\ntype mouse\nkey Enter\n";              // the name field
    maker.run(s);
    ASSERT_EQ(maker.result.exit_code, 3) << maker.result.err;
    Picture saved, expected;
    ASSERT_TRUE(read_picture(maker.drive + "/MOUSE.DAB", saved));
    expected.stamp(1, 2, 2, 2, 1, 22, 41);
    EXPECT_EQ(pixel_differences(saved, expected), 0);
}

} // namespace
