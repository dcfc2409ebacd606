// Cross-check against an independent ILBM codec: netpbm's ppmtoilbm writes
// the pictures, ilbmtoppm decodes them, and our decoder and our VGA drawing
// must agree with its colours pixel for pixel.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "picture/ilbm_format.h"
#include "platform/graphics/graphics.h"
#include "player/pictures/ilbm_reader.h"
#include "tests/picture/ilbm_builder.h"
#include "tests/picture/picture_machine.h"
#include "tests/support/files.h"

using namespace picture;
using player::load_iff_picture;
using namespace picture_test;

namespace {

// Sends generated pictures through netpbm and compares the result with the project's own decoder
// and its VGA drawing. source_picture makes the pixels, write_ppm stores them, ppmtoilbm turns
// them into an ILBM file, and read_ppm takes back what ilbmtoppm makes of that file. Comparison is
// by colour and not by index, since the encoder is free to order the colour map as it likes. The
// colours are therefore also used as keys to find an index again.
struct Rgb {
    std::uint8_t r, g, b;
    // Lexicographic order over the three channels gives std::map the strict ordering its keys
    // need.
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
    bool operator==(const Rgb& o) const = default;
};

struct Ppm {
    unsigned w = 0, h = 0;
    std::vector<Rgb> pixels;
};

// The shell returns 0 only if both programs are found, so one missing tool is enough to skip the
// test.
bool have_netpbm() {
    return std::system(
               "command -v ppmtoilbm >/dev/null 2>&1 && command -v ilbmtoppm >/dev/null 2>&1") == 0;
}

void write_ppm(const std::string& path, const Ppm& p) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.w << " " << p.h << "\n255\n";
    for (const Rgb& c : p.pixels)
        out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
}

// Reads a binary PPM. A wrong magic number or a maximum other than 255 gives an empty picture, and
// a short raster gives too few pixels; the caller's size checks catch both.
Ppm read_ppm(const std::string& path) {
    const Bytes bytes = test_support::read_bytes(path);
    std::size_t at = 0;
    auto token = [&] {
        std::string t;
        while (at < bytes.size()) {
            const char ch = static_cast<char>(bytes[at]);
            if (ch == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            } else if (std::isspace(static_cast<unsigned char>(ch))) {
                ++at;
                // Exactly one whitespace byte is consumed after a token. Skipping more would eat
                // pixel data after the 255, because a raster byte may well be 10 or 32.
                if (!t.empty())
                    return t;
            } else {
                t += ch;
                ++at;
            }
        }
        return t;
    };
    Ppm p;
    if (token() != "P6")
        return p;
    p.w = static_cast<unsigned>(std::stoul(token()));
    p.h = static_cast<unsigned>(std::stoul(token()));
    if (token() != "255")
        return Ppm{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(p.w) * p.h && at + 2 < bytes.size();
         ++i, at += 3)
        p.pixels.push_back({bytes[at], bytes[at + 1], bytes[at + 2]});
    return p;
}

// A picture of `colours` distinct colours, every neighbour different.
Ppm source_picture(unsigned w, unsigned h, unsigned colours) {
    Ppm p{w, h, {}};
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // The index stays below colours, at most 32 here. Red is then at most 31 * 8 + 3 = 251
            // and does not wrap, so it alone keeps the colours distinct; green and blue do wrap,
            // as with index 10, where they become 141 and 242.
            const unsigned i = (x * 3 + y * 5 + x / 9) % colours;
            p.pixels.push_back({static_cast<std::uint8_t>(i * 8 + 3),
                                static_cast<std::uint8_t>(255 - i * 37),
                                static_cast<std::uint8_t>(i * 101)});
        }
    return p;
}

struct NetpbmCase {
    unsigned w, h, planes;
    bool compress;
};

void PrintTo(const NetpbmCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h << ", " << c.planes << " planes" << (c.compress ? ", packed" : "");
}

class NetpbmCrossCheck : public testing::TestWithParam<NetpbmCase> {};

TEST_P(NetpbmCrossCheck, SameColoursEveryPixel) {
    if (!have_netpbm())
        GTEST_SKIP() << "netpbm is not installed (scripts/install-deps.sh)";
    const NetpbmCase& c = GetParam();
    PictureMachine m(pc::AdapterKind::vga);
    const std::string dir = m.folder();
    write_ppm(dir + "/in.ppm", source_picture(c.w, c.h, 1u << c.planes));
    // The plane count is forced, so that each case really tests the depth it names.
    const std::string make = "ppmtoilbm -fixplanes " + std::to_string(c.planes) +
                             (c.compress ? " -compress" : " -nocompress") + " " + dir +
                             "/in.ppm > " + dir + "/PICTURE.LBM 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const std::string decode =
        "ilbmtoppm " + dir + "/PICTURE.LBM > " + dir + "/out.ppm 2>/dev/null";
    ASSERT_EQ(std::system(decode.c_str()), 0) << decode;
    const Ppm theirs = read_ppm(dir + "/out.ppm");
    ASSERT_EQ(theirs.w, c.w);
    ASSERT_EQ(theirs.h, c.h);
    ASSERT_EQ(theirs.pixels.size(), static_cast<std::size_t>(c.w) * c.h);

    // Our decoder: the colour map entry of every pixel is their colour.
    IlbmPicture ours;
    ASSERT_EQ(decode_ilbm(test_support::read_bytes(dir + "/PICTURE.LBM"), ours), IlbmStatus::ok);
    ASSERT_EQ(ours.header.planes, c.planes);
    EXPECT_EQ(ours.header.compression, c.compress ? 1 : 0);
    const Bytes& map = ours.colour_map;
    std::map<Rgb, int> index_of;
    // Turns the map round, from colour to entry number. Three bytes make an entry, and if a colour
    // occurred twice the later entry would win.
    for (std::size_t i = 0; i + 2 < map.size(); i += 3)
        index_of[{map[i], map[i + 1], map[i + 2]}] = static_cast<int>(i / 3);
    int wrong = 0;
    for (std::size_t i = 0; i < theirs.pixels.size(); ++i) {
        const std::size_t e = 3u * ours.pixels[i];
        // Guards the three reads below against a pixel whose index lies past the end of the colour
        // map.
        ASSERT_LT(e + 2, map.size());
        wrong += !(Rgb{map[e], map[e + 1], map[e + 2]} == theirs.pixels[i]);
    }
    EXPECT_EQ(wrong, 0);

    // Drawn on VGA: each screen pixel's register holds its colour as the
    // mode shows it (planes above 3 are not shown).
    bgi::reset_graphics_kernel();
    bgi::registerbgidriver(bgi::BuiltinDriver::egavga);
    bgi::registerbgidriver(bgi::BuiltinDriver::cga);
    // Driver 1 with mode 1 is the 320 x 200 CGA mode, which the reader has to replace with one
    // that suits the picture.
    int d = 1, md = 1;
    bgi::initgraph(&d, &md, "");
    std::int16_t driver = 1, mode = 1, max_colour = 3;
    ASSERT_EQ(load_iff_picture("picture.lbm", 9, driver, mode, max_colour), 0);
    // The reader also returns 0 for a picture it does not show; a mode of -1 is what tells the two
    // apart.
    ASSERT_NE(mode, -1);
    pc::Display& display = m.display();
    // Pictures 320 pixels wide are doubled across the 640-pixel screen, so screen columns 6 and 7
    // both show picture column 3.
    const int across = c.w == 320 ? 2 : 1;
    const unsigned rows = std::min<unsigned>(c.h, static_cast<unsigned>(display.height()));
    wrong = 0;
    for (unsigned y = 0; y < rows; ++y) {
        for (unsigned x = 0; x < c.w * across && x < 640; ++x) {
            const Rgb want = theirs.pixels[y * c.w + x / across];
            ASSERT_TRUE(index_of.count(want));
            // Only planes 0 to 3 reach the screen: index 19 of a five-plane picture appears as
            // entry 19 - 16 = 3.
            const int shown = index_of[want] & 15;
            const std::size_t e = 3u * static_cast<std::size_t>(shown);
            // The check goes through the palette register, because the pixel value itself need not
            // equal the picture's index: a one-plane picture uses values 0 and 15.
            const int reg = display.palette_register(
                display.get_pixel(static_cast<int>(x), static_cast<int>(y)));
            wrong += reg != palette_value(map[e], map[e + 1], map[e + 2]);
        }
    }
    EXPECT_EQ(wrong, 0);
    bgi::closegraph();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, NetpbmCrossCheck,
    testing::Values(NetpbmCase{320, 200, 4, true}, NetpbmCase{320, 200, 4, false},
                    NetpbmCase{101, 37, 1, true}, NetpbmCase{101, 37, 1, false},
                    NetpbmCase{150, 90, 2, true}, NetpbmCase{150, 90, 2, false},
                    NetpbmCase{640, 200, 5, true}, NetpbmCase{77, 300, 5, false}),
    [](const auto& info) {
        const NetpbmCase& c = info.param;
        // Test names must be unique, and the ending separates cases that differ only in packing,
        // such as 320x200_4_planes_packed and 320x200_4_planes_stored.
        return std::to_string(c.w) + "x" + std::to_string(c.h) + "_" + std::to_string(c.planes) +
               (c.compress ? "_planes_packed" : "_planes_stored");
    });

} // namespace
