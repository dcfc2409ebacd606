// tesspic palette sets a raw picture's four palette bytes, by name or by
// value, and nothing else of the file; the player then shows the picture in
// those colours.  What has no palette bytes, or is damaged, is left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// File names in args are relative to dir, which is why the tests look for the results under
// dir.file with the same names.
e2e::RunResult tesspic(const e2e::TempDir& dir, const std::vector<std::string>& args) {
    return e2e::run(e2e::binary("tesspic"), args, dir.path());
}

std::string sample(const char* name) {
    return test_support::read_text(e2e::source(std::string("samples/") + name));
}

// The file's bytes with `values` at the palette offsets behind `header` bytes.
std::string with_palette(std::string bytes, std::size_t header, std::array<int, 4> values) {
    // In the CGA screen layout the even lines fill bytes 0 to 7999 and the odd lines start at
    // 8192, so these offsets lie in a gap that no pixel uses. Bytes 8001 and 8002 are not palette
    // bytes and must stay as they were. Behind a 7 byte header the four land at 8007, 8010, 8011
    // and 8012.
    const std::size_t offsets[4] = {8000, 8003, 8004, 8005};
    for (int i = 0; i < 4; ++i)
        bytes[header + offsets[i]] = char(values[std::size_t(i)]);
    return bytes;
}

TEST(TesspicPalette, SetsTheFourBytesByNameOrValueAndNothingElse) {
    e2e::TempDir dir;
    // The last two rows mix decimal with hex in either case of the prefix; 63 is 0x3F, the highest
    // value accepted.
    struct Case {
        const char* palette;
        std::array<int, 4> values;
    } cases[] = {
        {"maker", {0x00, 0x14, 0x11, 0x1F}},
        {"player", {0x00, 0x03, 0x04, 0x07}},
        {"cga0", {0x00, 0x12, 0x14, 0x16}},
        {"cga1", {0x00, 0x13, 0x15, 0x17}},
        {"none", {0, 0, 0, 0}},
        {"0x01,0x2A,0X3f,9", {0x01, 0x2A, 0x3F, 9}},
        {"63,0,0x00,1", {63, 0, 0, 1}},
    };
    for (const char* file : {"MOSAIC.DAB", "HARBOUR.DAX", "BALLOONS.PIC", "GARDEN.SCN"}) {
        const std::string original = sample(file);
        // The mark is written as a char because char may be signed, and then a comparison with the
        // int 0xFD would never match.
        const std::size_t header = original[0] == '\xFD' ? 7 : 0;
        const std::string ext = fs::path(file).extension().string();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + c.palette);
            // Written afresh for each palette, since the in-place run of the case before has
            // changed the file.
            test_support::write_text(dir.file(file), original);
            // The output keeps the input's extension; another kind is refused, as the last check
            // of the refusal test shows.
            auto r = tesspic(dir, {"palette", file, c.palette, "-o", "OUT" + ext});
            ASSERT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(test_support::read_text(dir.file(file)), original) << "FILE stays";
            EXPECT_EQ(test_support::read_text(dir.file("OUT" + ext)),
                      with_palette(original, header, c.values));
            // In place, keeping the file's permission bits.
            ::chmod(dir.file(file).c_str(), 0640);
            r = tesspic(dir, {"palette", file, c.palette});
            ASSERT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(test_support::read_text(dir.file(file)),
                      with_palette(original, header, c.values));
            // 0640 is neither 0644 nor 0600, the modes new files commonly get, so a rewrite that
            // lost the old bits would most likely be noticed here.
            EXPECT_EQ(fs::status(dir.file(file)).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
    }
}

TEST(TesspicPalette, ThePlayerThenShowsTheMakersColours) {
    e2e::TempDir dir;
    // A maker picture: no palette bytes.
    test_support::write_text(dir.file("MADE.DAB"),
                             with_palette(sample("MOSAIC.DAB"), 0, {0, 0, 0, 0}));
    // Writes 0x00, 0x14, 0x11 and 0x1F in place. The two show runs below must then read them from
    // the file as the colours of numbers 0 to 3.
    ASSERT_EQ(tesspic(dir, {"palette", "MADE.DAB", "maker"}).exit_code, 0);
    ASSERT_EQ(tesspic(dir, {"show", "MADE.DAB", "-o", "s.ppm"}).exit_code, 0);
    // The same picture once more as bare colour numbers, with 3 as the largest grey, so each
    // pixel's number can be set against its colour in the PPM.
    ASSERT_EQ(tesspic(dir, {"show", "MADE.DAB", "-o", "s.pgm"}).exit_code, 0);
    const std::string ppm = test_support::read_text(dir.file("s.ppm"));
    const std::string pgm = test_support::read_text(dir.file("s.pgm"));
    const std::string ppm_head = "P6\n320 200\n255\n", pgm_head = "P5\n320 200\n3\n";
    ASSERT_EQ(ppm.substr(0, ppm_head.size()), ppm_head);
    ASSERT_EQ(pgm.substr(0, pgm_head.size()), pgm_head);
    // Black, light red, light blue, white.
    const std::uint32_t maker_colours[4] = {0x000000, 0xFF5555, 0x5555FF, 0xFFFFFF};
    // Counts the pixels per colour number. All four must occur, or a wrong colour for the missing
    // number would go unnoticed.
    std::map<int, int> seen;
    for (std::size_t i = 0; i < 320 * 200; ++i) {
        const int number = std::uint8_t(pgm[pgm_head.size() + i]);
        const char* rgb = &ppm[ppm_head.size() + i * 3];
        // Each char passes through uint8_t first: where char is signed, 0xFF would otherwise widen
        // to 0xFFFFFFFF and swamp the other channels.
        const std::uint32_t colour = std::uint32_t(std::uint8_t(rgb[0])) << 16 |
                                     std::uint32_t(std::uint8_t(rgb[1])) << 8 |
                                     std::uint8_t(rgb[2]);
        // Must come before the lookup, as number indexes a table of four.
        ASSERT_LT(number, 4);
        ASSERT_EQ(colour, maker_colours[number]) << "pixel " << i;
        ++seen[number];
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(TesspicPalette, RefusesWhatHasNoPaletteBytesAndBadValues) {
    e2e::TempDir dir;
    // 9000 bytes still reach past the last palette offset, 8005, so the refusal has to come from
    // the picture being cut short and not from absent palette bytes.
    std::string short_pic = sample("BALLOONS.PIC").substr(0, 9000);
    std::string header_dab = sample("MOSAIC.DAB");
    // A bare .DAB whose first picture byte happens to equal the header mark.
    header_dab[0] = '\xFD';
    std::string headerless_dax = sample("HARBOUR.DAX").substr(7);
    // With the 7 header bytes cut off, the first picture byte is cleared so that it cannot pass
    // for the header mark.
    headerless_dax[0] = 0;
    // Exit code 1 goes with a file that cannot take a palette, 2 with a palette argument that is
    // wrong. An empty `says` is found in any text, so the "-1,2,3,4" row pins the exit code but
    // not the wording.
    struct Case {
        const char* name;
        std::string bytes;
        std::string palette;
        int code;
        const char* says;
    } cases[] = {
        {"PACKED.PAK", sample("MOSAIC.PAK"), "maker", 1, "packed picture carries no palette"},
        {"KITES.IFF", sample("KITES.IFF"), "maker", 1, "not a raw screen picture"},
        {"SHORT.PIC", short_pic, "maker", 1, "not well-formed"},
        {"HEAD.DAB", header_dab, "maker", 1, "image header to the player"},
        {"NOHEAD.DAX", headerless_dax, "maker", 1, "not well-formed"},
        {"GOOD.DAB", sample("MOSAIC.DAB"), "0x40,0,0,0", 2, "0-0x3F"},
        {"GOOD.DAB", sample("MOSAIC.DAB"), "1,2,3", 2, "four register values"},
        {"GOOD.DAB", sample("MOSAIC.DAB"), "1,2,3,4,5", 2, "four register values"},
        {"GOOD.DAB", sample("MOSAIC.DAB"), "1,,3,4", 2, "four register values"},
        {"GOOD.DAB", sample("MOSAIC.DAB"), "-1,2,3,4", 2, ""},
        {"GOOD.DAB", sample("MOSAIC.DAB"), "vga", 2, "maker, player, cga0, cga1 or none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.palette);
        test_support::write_text(dir.file(c.name), c.bytes);
        const std::string out = "OUT" + fs::path(c.name).extension().string();
        // Each case runs twice, with -o and in place, because a refusal must neither create the
        // output nor touch the input.
        auto r = tesspic(dir, {"palette", c.name, c.palette, "-o", out});
        EXPECT_EQ(r.exit_code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        r = tesspic(dir, {"palette", c.name, c.palette});
        EXPECT_EQ(r.exit_code, c.code) << r.err;
        EXPECT_EQ(test_support::read_text(dir.file(c.name)), c.bytes) << "left as it was";
        EXPECT_FALSE(fs::exists(dir.file(out)));
    }
    // GOOD.DAB is still there from the loop's last cases, intact. The palette is a valid one, so
    // only the change of kind from .DAB to .PIC can be the reason for the refusal.
    auto other_kind = tesspic(dir, {"palette", "GOOD.DAB", "maker", "-o", "OUT.PIC"});
    EXPECT_EQ(other_kind.exit_code, 2);
    EXPECT_NE(other_kind.err.find("tesspic convert"), std::string::npos) << other_kind.err;
}

TEST(TesspicPalette, HelpNamesThePalettes) {
    auto r = e2e::run(e2e::binary("tesspic"), {"palette", "--help"});
    EXPECT_EQ(r.exit_code, 0);
    // The last entry is the maker palette spelled out as values, so the help must also show how
    // registers are written.
    for (const char* name : {"maker", "player", "cga0", "cga1", "none", "0x00,0x14,0x11,0x1F"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
    auto overview = e2e::run(e2e::binary("tesspic"), {"--help"});
    EXPECT_NE(overview.out.find("palette FILE PALETTE"), std::string::npos) << overview.out;
}

} // namespace
