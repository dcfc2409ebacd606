// The toolkit as a user runs it: make -> info -> show, checked against the
// colours the picture was made with; exit codes for bad files and usage.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"
#include "tools/tesspic/image_io.h"

namespace {

// 640 x 480: black, light cyan, light magenta and white bands, top to bottom.
void write_bands(const std::string& path) {
    const std::uint32_t colours[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    std::vector<std::uint32_t> rgb(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            rgb[y * 640 + x] = colours[y / 120];
    std::string error;
    ASSERT_TRUE(tesspic::write_png(path, 640, 480, rgb.data(), error)) << error;
}

std::uint32_t pixel(const tesspic::RgbImage& image, int x, int y) {
    const std::uint8_t* p = &image.rgb[(std::size_t(y) * image.width + x) * 3];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

TEST(TesspicCommandLine, MakeInfoShowRoundTrip) {
    e2e::TempDir dir;
    write_bands(dir.path() + "/bands.png");
    const std::string tool = e2e::binary("tesspic");
    for (const char* out : {"BANDS.PAK", "BANDS.DAX", "BANDS.LBM"}) {
        SCOPED_TRACE(out);
        auto made = e2e::run(
            tool, {"make", "bands.png", "-o", out, "--palette", "cga1", "--dither", "none"},
            dir.path());
        ASSERT_EQ(made.exit_code, 0) << made.err;
        auto info = e2e::run(tool, {"info", out}, dir.path());
        EXPECT_EQ(info.exit_code, 0) << info.out;
        EXPECT_NE(info.out.find("well-formed: yes"), std::string::npos) << info.out;
        auto shown = e2e::run(tool, {"show", out, "-o", "shown.png"}, dir.path());
        ASSERT_EQ(shown.exit_code, 0) << shown.err;
        tesspic::RgbImage image;
        std::string error;
        ASSERT_TRUE(tesspic::read_image(dir.path() + "/shown.png", image, error)) << error;
        // The player's standard colours on a VGA are those of set 1: the
        // bands come back as they went in.
        const std::uint32_t expected[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(pixel(image, image.width / 2, (band * 50 + 25) * image.height / 200),
                      expected[band])
                << band;
    }
}

TEST(TesspicCommandLine, ExitCodes) {
    e2e::TempDir dir;
    test_support::write_text(dir.path() + "/junk.pak", std::string("\x00\x01\x02\x01", 4));
    test_support::write_text(dir.path() + "/notes.txt", "hello");
    const std::string tool = e2e::binary("tesspic");
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"info"}, 2},
        {{"info", "missing.pic"}, 1},
        {{"info", "junk.pak"}, 1}, // the report itself says what is wrong
        {{"make", "notes.txt", "-o", "x.dab"}, 1},
        {{"make", "notes.txt", "-o", "x.gif"}, 2},
        {{"make", "notes.txt", "-o", "x.dab", "--dither", "lots"}, 2},
        {{"make", "notes.txt", "-o", "x.dab", "--fit", "stretch"}, 2},
        {{"show", "notes.txt", "-o", "x.png"}, 1},
        {{"show", "junk.pak", "-o", "x.png", "--adapter", "tv"}, 2},
        {{"show", "--help"}, 0},
        {{"--help"}, 0},
    };
    for (const Case& c : cases) {
        auto r = e2e::run(tool, c.args, dir.path());
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        EXPECT_EQ(r.exit_code, c.code) << line << "\n" << r.err;
        bool report_on_stdout = c.args.size() == 2 && c.args[1] == "junk.pak";
        if (c.code != 0 && !report_on_stdout) {
            EXPECT_FALSE(r.err.empty()) << line;
        }
    }
}

// A white 4:1 photo: padded it sits on bands of colour 0 (black in set 1),
// cropped it fills the screen; the same photo always makes the same file.
TEST(TesspicCommandLine, MakePadsOrCropsAndRepeatsItself) {
    e2e::TempDir dir;
    std::vector<std::uint32_t> white(800 * 200, 0xFFFFFF);
    std::string error;
    ASSERT_TRUE(tesspic::write_png(dir.path() + "/wide.png", 800, 200, white.data(), error))
        << error;
    const std::string tool = e2e::binary("tesspic");
    struct Case {
        const char* fit;
        std::uint32_t top; // the shown colour at the top of the screen
    } cases[] = {{"pad", 0x000000}, {"crop", 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        for (const char* out : {"A.DAB", "B.DAB"}) {
            auto made = e2e::run(tool, {"make", "wide.png", "-o", out, "--fit", c.fit}, dir.path());
            ASSERT_EQ(made.exit_code, 0) << made.err;
        }
        EXPECT_EQ(test_support::read_text(dir.path() + "/A.DAB"),
                  test_support::read_text(dir.path() + "/B.DAB"));
        auto made =
            e2e::run(tool, {"make", "wide.png", "-o", "C.DAB", "--fit", c.fit, "--palette", "cga1"},
                     dir.path());
        ASSERT_EQ(made.exit_code, 0) << made.err;
        auto shown = e2e::run(tool, {"show", "C.DAB", "-o", "shown.png"}, dir.path());
        ASSERT_EQ(shown.exit_code, 0) << shown.err;
        tesspic::RgbImage image;
        ASSERT_TRUE(tesspic::read_image(dir.path() + "/shown.png", image, error)) << error;
        EXPECT_EQ(pixel(image, image.width / 2, 2), c.top);
        EXPECT_EQ(pixel(image, image.width / 2, image.height / 2), 0xFFFFFFu);
    }
}

TEST(TesspicCommandLine, ContactSheetOfALibrary) {
    e2e::TempDir dir;
    auto r = e2e::run(e2e::binary("tesspic"),
                      {"show", e2e::source("samples/PARTY.NAM"), "-o", "sheet.png"}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    int width = 0, height = 0;
    ASSERT_TRUE(e2e::png_size(dir.path() + "/sheet.png", width, height));
    EXPECT_EQ(width, 6 * 106 + 4);
    EXPECT_EQ(height, 2 * 68 + 4); // 12 graphics, six a row
}

} // namespace

namespace {

// Screens go out as palette PNGs; pictures of more than 256 colours as RGB.
// Either way the pixels read back as they were.
TEST(TesspicPng, PaletteAndRgbPicturesReadBackExactly) {
    e2e::TempDir dir;
    for (int colours : {2, 16, 300}) {
        std::vector<std::uint32_t> rgb(40 * 30);
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<std::uint32_t>((i * 7919) % colours) * 0x010203u;
        const std::string path = dir.path() + "/p" + std::to_string(colours) + ".png";
        std::string error;
        ASSERT_TRUE(tesspic::write_png(path, 40, 30, rgb.data(), error)) << error;
        tesspic::RgbImage back;
        ASSERT_TRUE(tesspic::read_image(path, back, error)) << error;
        ASSERT_EQ(back.width, 40);
        for (std::size_t i = 0; i < rgb.size(); ++i)
            ASSERT_EQ(pixel(back, int(i % 40), int(i / 40)), rgb[i] & 0xFFFFFF)
                << colours << " colours, pixel " << i;
    }
}

} // namespace
