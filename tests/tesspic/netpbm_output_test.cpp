// tesspic show (and convert to an image) writes netpbm's formats: PPM (.ppm, and "-" for standard
// output) with the PNG's pixels, and PGM (.pgm) of the colour numbers that
// give those pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/files.h"
#include "tools/tesspic/image_io.h"

namespace {

// The zeros and the empty magic double as the sign of a failed parse, which the tests' comparisons
// then catch.
struct Netpbm {
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    std::string pixels; // what follows the header
};

// A binary PPM or PGM as tesspic writes it: magic, size and maxval on lines
// of their own.
Netpbm parse_netpbm(const std::string& bytes) {
    Netpbm p;
    // Only the first three newlines are looked for, because the raster may hold bytes equal to a
    // newline. For "P6\n320 200\n255\n" they are at 2, 10 and 14, and the pixels start at 15.
    std::size_t first = bytes.find('\n');
    std::size_t second = bytes.find('\n', first + 1);
    std::size_t third = bytes.find('\n', second + 1);
    if (third == std::string::npos)
        return p;
    p.magic = bytes.substr(0, first);
    std::sscanf(bytes.substr(first + 1, second - first - 1).c_str(), "%d %d", &p.width, &p.height);
    // Without a readable maxval everything parsed so far is thrown away, so a caller sees an empty
    // magic and not a half-filled header.
    if (std::sscanf(bytes.substr(second + 1, third - second - 1).c_str(), "%d", &p.maxval) != 1)
        return Netpbm{};
    p.pixels = bytes.substr(third + 1);
    return p;
}

TEST(TesspicNetpbm, PpmAndPgmAgreeWithThePngOfEverySample) {
    e2e::TempDir dir;
    const std::string tool = e2e::binary("tesspic");
    for (const char* sample : {"AQUARIUM.LBM", "KITES.IFF", "MOSAIC.DAB", "MOSAIC.PAK",
                               "CASTLE.RLB", "GARDEN.SCN", "BALLOONS.PIC"}) {
        const std::string in = e2e::source(std::string("samples/") + sample);
        // The three files come from separate runs on the same sample, so the comparisons below
        // also need show to give the same picture each time.
        for (const char* out : {"s.png", "s.ppm", "s.pgm"}) {
            auto r = e2e::run(tool, {"show", in, "-o", out}, dir.path());
            ASSERT_EQ(r.exit_code, 0) << sample << " " << out << ": " << r.err;
        }
        auto piped = e2e::run(tool, {"show", in, "-o", "-"}, dir.path());
        ASSERT_EQ(piped.exit_code, 0) << sample << ": " << piped.err;
        const std::string ppm_bytes = test_support::read_text(dir.file("s.ppm"));
        EXPECT_EQ(piped.out, ppm_bytes) << sample << ": standard output is the PPM";
        auto converted = e2e::run(tool, {"convert", in, "-o", "c.ppm"}, dir.path());
        ASSERT_EQ(converted.exit_code, 0) << sample << ": " << converted.err;
        EXPECT_EQ(test_support::read_text(dir.file("c.ppm")), ppm_bytes)
            << sample << ": convert to .ppm gives what show gives";

        tesspic::RgbImage png;
        std::string error;
        // The PNG is decoded again with the tool's own reader and serves as the reference for both
        // netpbm files.
        ASSERT_TRUE(tesspic::read_image(dir.file("s.png"), png, error)) << error;
        const Netpbm ppm = parse_netpbm(ppm_bytes);
        const Netpbm pgm = parse_netpbm(test_support::read_text(dir.file("s.pgm")));
        ASSERT_EQ(ppm.magic, "P6") << sample;
        ASSERT_EQ(pgm.magic, "P5") << sample;
        EXPECT_EQ(ppm.maxval, 255) << sample;
        ASSERT_EQ(ppm.width, png.width) << sample;
        ASSERT_EQ(ppm.height, png.height) << sample;
        ASSERT_EQ(pgm.width, png.width) << sample;
        ASSERT_EQ(pgm.height, png.height) << sample;
        // These sizes are asserted before any pixel is compared: the comparison and the loop below
        // index the rasters by the PNG's size and would run past the end of a shorter one.
        const std::size_t pixels = std::size_t(png.width) * png.height;
        ASSERT_EQ(ppm.pixels.size(), pixels * 3) << sample;
        ASSERT_EQ(pgm.pixels.size(), pixels) << sample;
        EXPECT_TRUE(std::equal(png.rgb.begin(), png.rgb.end(), ppm.pixels.begin(),
                               [](std::uint8_t a, char b) { return a == std::uint8_t(b); }))
            << sample << ": the PPM's pixels differ from the PNG's";
        // One colour number, one colour: the PGM is the picture the PNG shows.
        std::map<int, std::uint32_t> colour_of;
        std::size_t mismatched = 0;
        for (std::size_t i = 0; i < pixels; ++i) {
            // Plain char may be signed, so the cast keeps numbers above 127 from turning negative
            // and slipping under the limit of 16 checked below.
            const int number = std::uint8_t(pgm.pixels[i]);
            const std::uint32_t rgb = std::uint32_t(png.rgb[i * 3]) << 16 |
                                      std::uint32_t(png.rgb[i * 3 + 1]) << 8 | png.rgb[i * 3 + 2];
            // The first pixel with a number fixes that number's colour, and each later pixel with
            // the same number must agree. If 5 is first seen as 0xFF5555, a later 5 on 0x000000
            // counts as one mismatch. Two numbers sharing a colour are allowed.
            auto [it, added] = colour_of.emplace(number, rgb);
            mismatched += !added && it->second != rgb;
        }
        EXPECT_EQ(mismatched, 0u) << sample;
        // The map is sorted by number, so its last key is the highest one used; 16 colours allow 0
        // to 15.
        EXPECT_LT(colour_of.rbegin()->first, 16) << sample;
    }
}

// The PGM's maxval is the mode's highest colour number, so the numbers read
// back exactly and a viewer shows them as distinct greys.
TEST(TesspicNetpbm, ThePgmsMaxvalIsTheModesHighestColourNumber) {
    e2e::TempDir dir;
    const std::string tool = e2e::binary("tesspic");
    // The same sample appears under several adapters because the maxval follows the mode shown and
    // not just the file: KITES.IFF gives 15 on ega but 3 on cga.
    struct Case {
        const char* sample;
        const char* adapter;
        int maxval;
    } cases[] = {
        {"MOSAIC.DAB", "vga", 3},        {"CASTLE.RLB", "ega", 3}, {"MOSAIC.DAB", "hercules", 1},
        {"AQUARIUM.LBM", "vga", 15},     {"KITES.IFF", "ega", 15}, {"KITES.IFF", "cga", 3},
        {"AQUARIUM.LBM", "hercules", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " on " + c.adapter);
        const std::string in = e2e::source(std::string("samples/") + c.sample);
        auto r = e2e::run(tool, {"show", in, "-o", "s.pgm", "--adapter", c.adapter}, dir.path());
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const Netpbm pgm = parse_netpbm(test_support::read_text(dir.file("s.pgm")));
        EXPECT_EQ(pgm.maxval, c.maxval);
        // Counting the numbers used gives both checks: the highest must not pass the maxval, and
        // there must be at least two of them.
        std::map<int, int> used;
        for (char number : pgm.pixels)
            ++used[std::uint8_t(number)];
        EXPECT_LE(used.rbegin()->first, c.maxval);
        EXPECT_GT(used.size(), 1u) << "a picture of one colour shows nothing of the scale";
    }
    // A screen picture's numbers are its pixels' two bits, read back exactly.
    auto r = e2e::run(tool, {"show", e2e::source("samples/MOSAIC.DAB"), "-o", "m.pgm"}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Netpbm pgm = parse_netpbm(test_support::read_text(dir.file("m.pgm")));
    const std::string image = test_support::read_text(e2e::source("samples/MOSAIC.DAB"));
    // The size is fixed before the loop, which relies on 320 x 200 to index both the PGM and the
    // sample.
    ASSERT_EQ(pgm.width, 320);
    ASSERT_EQ(pgm.height, 200);
    std::size_t differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The sample holds even rows from offset 0 and odd rows from 8192, 80 bytes a row and
            // four pixels a byte, the leftmost in the top two bits. Pixel (5, 3) is in byte 8192 +
            // 80 + 1 = 8273, shifted right by 6 - 2 = 4.
            const int byte = std::uint8_t(image[(y & 1) * 8192 + (y >> 1) * 80 + x / 4]);
            differ += std::uint8_t(pgm.pixels[std::size_t(y) * 320 + x]) !=
                      ((byte >> (6 - 2 * (x & 3))) & 3);
        }
    EXPECT_EQ(differ, 0u);
}

// The same library is shown twice: the PGM must be refused with no file left, and the PPM must
// succeed, which shows that the format was the obstacle and not the library.
TEST(TesspicNetpbm, AContactSheetHasNoColourNumbers) {
    e2e::TempDir dir;
    const std::string tool = e2e::binary("tesspic");
    const std::string library = e2e::source("samples/NATURE.PNM");
    auto pgm = e2e::run(tool, {"show", library, "-o", "sheet.pgm"}, dir.path());
    EXPECT_EQ(pgm.exit_code, 1);
    EXPECT_NE(pgm.err.find("no colour numbers"), std::string::npos) << pgm.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("sheet.pgm")));
    auto ppm = e2e::run(tool, {"show", library, "-o", "sheet.ppm"}, dir.path());
    EXPECT_EQ(ppm.exit_code, 0) << ppm.err;
    EXPECT_EQ(parse_netpbm(test_support::read_text(dir.file("sheet.ppm"))).magic, "P6");
}

} // namespace
