/*
 * Checks decode_ilbm on files put together in memory by the builder, then the steps that turn a
 * colour map and a picture's size into palette registers, a display mode and a plane count. A
 * picture goes from pixels through plane rows and optional packing to a file, and has to come back
 * unchanged. Hand-written bodies and headers then cover what the packer does not produce: overlong
 * runs, missing bytes, odd chunk orders and false lengths. Several tests decode into the same
 * IlbmPicture again and again, so they also rely on a decode leaving nothing of the previous
 * picture behind.
 */
#include "picture/ilbm_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ilbm_builder.h"
#include "picture_machine.h"

using namespace picture;
using namespace picture_test;

namespace {

// Row y of a one-plane picture packed back into bytes.
Bytes plane0_row(const IlbmPicture& p, unsigned y) {
    // Undoes plane_rows for one plane, including the padding: bits beyond the width stay 0 in the
    // result.
    Bytes out(row_bytes(p.header.width), 0);
    for (unsigned x = 0; x < p.header.width; ++x)
        if (p.pixels[y * p.header.width + x] & 1)
            out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return out;
}

TEST(DecodeIlbm, RoundTripsEveryLayout) {
    struct Layout {
        unsigned w, h, planes;
        bool compress, mask;
    };
    // Width 37 leaves 11 padding bits in each 6-byte plane row, and width 9 leaves 7. The masked
    // layouts carry one more row a line, which must be stepped over without reaching the pixels.
    for (const Layout& l : {Layout{37, 5, 5, true, false}, Layout{37, 5, 5, false, false},
                            Layout{16, 3, 1, true, true}, Layout{320, 4, 4, true, true},
                            Layout{9, 2, 8, false, false}}) {
        const Bytes pixels = test_pixels(l.w, l.h, l.planes);
        // The map has one entry for each colour number, up to 256. Five planes give 32 entries, or
        // 96 bytes.
        const Bytes file =
            ilbm_file(l.w, l.h, l.planes, pixels, 1u << std::min(l.planes, 8u), l.compress, l.mask);
        IlbmPicture p;
        ASSERT_EQ(decode_ilbm(file, p), IlbmStatus::ok) << l.w << "x" << l.planes;
        EXPECT_EQ(p.header.width, l.w);
        EXPECT_EQ(p.header.planes, l.planes);
        EXPECT_EQ(p.pixels, pixels) << l.w << " wide, " << l.planes << " planes, mask " << l.mask;
        EXPECT_EQ(p.colour_map, colour_map_entries(1u << std::min(l.planes, 8u)));
    }
}

struct RunCase {
    const char* what;
    Bytes body;
    std::vector<Bytes> rows; // expected plane 0 rows of a 16-pixel, one-plane picture
};

class ByteRun1Rows : public testing::TestWithParam<RunCase> {};

TEST_P(ByteRun1Rows, DecodeAsTheRulesSay) {
    const RunCase& c = GetParam();
    // The height comes from the number of expected rows, so a case with two rows also checks where
    // decoding picks up after the first.
    const unsigned h = static_cast<unsigned>(c.rows.size());
    const Bytes file = form({bmhd(16, h, 1, 1), chunk("BODY", c.body)});
    IlbmPicture p;
    ASSERT_EQ(decode_ilbm(file, p), IlbmStatus::ok);
    for (unsigned y = 0; y < h; ++y)
        EXPECT_EQ(plane0_row(p, y), c.rows[y]) << "row " << y;
}

// A row here is 2 bytes. Control 0xFD repeats 257 - 253 = 4 times, of which two fit; the rest is
// lost and 0x01 starts the next row. Control 0x02 copies three bytes, so the third is read but not
// kept, and the following 0x00 is again taken as a control.
const RunCase run_cases[] = {
    {"control 128 is skipped", {0x80, 0x01, 0xAA, 0xBB}, {{0xAA, 0xBB}}},
    {"255 repeats twice", {0xFF, 0xCC}, {{0xCC, 0xCC}}},
    {"0 copies one byte", {0x00, 0x11, 0x00, 0x22}, {{0x11, 0x22}}},
    {"a repeat past the row end is dropped",
     {0xFD, 0x77, 0x01, 0x12, 0x34},
     {{0x77, 0x77}, {0x12, 0x34}}},
    {"a copy past the row end is read and dropped",
     {0x02, 1, 2, 3, 0x00, 9, 0x00, 8},
     {{1, 2}, {9, 8}}},
    {"missing bytes read as zero", {0x01, 0x44}, {{0x44, 0x00}, {0x00, 0x00}}},
    {"an empty body", {}, {{0, 0}, {0, 0}}},
};

// Test names may hold just letters, digits and underscores, so the descriptions are passed through
// case_name.
INSTANTIATE_TEST_SUITE_P(Bodies, ByteRun1Rows, testing::ValuesIn(run_cases),
                         [](const auto& info) { return case_name(info.param.what); });

TEST(DecodeIlbm, ChunkWalk) {
    const Bytes body = {0x5A, 0xA5};
    // One picture serves all the decodes below. The empty CMAP case depends on that: it follows a
    // map of 256 colours, which must be gone afterwards.
    IlbmPicture p;
    // An odd chunk is followed by its pad byte; other chunks are skipped.
    ASSERT_EQ(
        decode_ilbm(form({chunk("ANNO", {1, 2, 3}), bmhd(16, 1, 1, 0), chunk("BODY", body)}), p),
        IlbmStatus::ok);
    EXPECT_EQ(plane0_row(p, 0), body);

    // A later CMAP replaces an earlier; one after the BODY is not the picture's.
    ASSERT_EQ(decode_ilbm(form({chunk("CMAP", colour_map_entries(4)), bmhd(16, 1, 1, 0),
                                chunk("CMAP", {1, 2, 3, 4, 5, 6, 7}), chunk("BODY", body),
                                chunk("CMAP", colour_map_entries(2))}),
                          p),
              IlbmStatus::ok);
    EXPECT_EQ(p.colour_map, (Bytes{1, 2, 3, 4, 5, 6})); // 7 bytes: two colours

    // Colour maps keep at most 256 colours; an empty one is no map.
    ASSERT_EQ(decode_ilbm(form({bmhd(16, 1, 1, 0), chunk("CMAP", colour_map_entries(300)),
                                chunk("BODY", body)}),
                          p),
              IlbmStatus::ok);
    EXPECT_EQ(p.colour_map.size(), 768u);
    ASSERT_EQ(decode_ilbm(form({bmhd(16, 1, 1, 0), chunk("CMAP", {}), chunk("BODY", body)}), p),
              IlbmStatus::ok);
    EXPECT_TRUE(p.colour_map.empty());

    // A BMHD shorter than 20 bytes leaves the rest zero (here: not compressed).
    Bytes short_header = {0, 16, 0, 1, 0, 0, 0, 0, 1, 0};
    ASSERT_EQ(decode_ilbm(form({chunk("BMHD", short_header), chunk("BODY", body)}), p),
              IlbmStatus::ok);
    EXPECT_EQ(p.header.compression, 0);
    EXPECT_EQ(plane0_row(p, 0), body);

    // The BODY reads only its own bytes: the next chunk's are not picture data.
    ASSERT_EQ(decode_ilbm(form({bmhd(16, 2, 1, 0), chunk("BODY", body), chunk("ANNO", {7, 7})}), p),
              IlbmStatus::ok);
    EXPECT_EQ(plane0_row(p, 1), (Bytes{0, 0}));
}

TEST(DecodeIlbm, RefusedFiles) {
    // Already a whole chunk with its id and length, unlike the bare body bytes of the test above.
    const Bytes body = chunk("BODY", {1, 2});
    struct Case {
        Bytes file;
        IlbmStatus status;
    };
    // A BODY ahead of the header gives its own status, even though a BMHD follows. A declared
    // length of 4 covers the ILBM tag alone, so the walk ends before the first chunk and finds no
    // BODY.
    const Case cases[] = {
        {{}, IlbmStatus::not_form},
        {Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'P', 'B', 'M', ' '}, IlbmStatus::not_ilbm},
        {form({bmhd(16, 1, 1, 0)}), IlbmStatus::no_body},
        {form({body, bmhd(16, 1, 1, 0)}), IlbmStatus::body_before_header},
        {form({bmhd(16, 1, 0, 0), body}), IlbmStatus::no_planes},
        {form({bmhd(65535, 65535, 1, 1), body}), IlbmStatus::too_large},
        {form({bmhd(16, 1, 1, 0), body}, 0x80000000), IlbmStatus::no_body}, // negative length
        {form({bmhd(16, 1, 1, 0), body}, 4), IlbmStatus::no_body}, // ends before the chunks
    };
    for (const Case& c : cases) {
        IlbmPicture p;
        EXPECT_EQ(decode_ilbm(c.file, p), c.status) << c.file.size();
    }
    // A BODY after a refused one is still found.
    IlbmPicture p;
    EXPECT_EQ(decode_ilbm(form({body, bmhd(16, 1, 1, 0), body}), p), IlbmStatus::ok);
}

TEST(DecodeIlbm, HostileFilesStayInsideTheirBuffers) {
    const Bytes pixels = test_pixels(40, 6, 4);
    const Bytes good = ilbm_file(40, 6, 4, pixels, 16, true, true);
    IlbmPicture p;
    // Tries every cut of a compressed, masked file, from nothing to the whole. Each cut is copied
    // to a vector of exactly that size. The statuses are not compared, as the point is that each
    // call comes back.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        decode_ilbm(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), p);
    }
    // Lengths near 2^32, a BODY claiming more than the file, huge pictures.
    const Bytes hostile[] = {
        form({chunk("ANNO", {}, 0xFFFFFFFF), bmhd(16, 1, 1, 0), chunk("BODY", {1})}, 0x7FFFFFFF),
        form({chunk("ANNO", {}, 0xFFFFFFF8), bmhd(16, 1, 1, 0), chunk("BODY", {1})}),
        form({bmhd(16, 4, 1, 1), chunk("BODY", {0x7F, 1}, 0xFFFFFFFE)}),
        form({bmhd(65535, 1, 255, 1, 1), chunk("BODY", {0x81, 0xFF, 0x7F, 3})}),
        form({bmhd(4096, 4096, 8, 1), chunk("CMAP", {}, 0xFFFFFFFF), chunk("BODY", {0x80})}),
        form({bmhd(16, 1, 255, 1, 1),
              chunk("BODY", {0x81, 0xFF, 0x81, 0xFF, 0x81, 0xFF, 0x81, 0xFF})}),
    };
    for (const Bytes& f : hostile)
        decode_ilbm(f, p);
    // Control 0x81 repeats 0xFF 128 times, which sets plane 0 for pixels 0-1023. The copy after it
    // has one byte left, 3, whose top bit is clear, so pixel 1024 is 0.
    ASSERT_EQ(decode_ilbm(hostile[3], p), IlbmStatus::ok);
    EXPECT_EQ(p.pixels[0], 0x01);
    EXPECT_EQ(p.pixels[1023], 0x01);
    EXPECT_EQ(p.pixels[1024], 0x00);
    // Two bytes a row for 255 planes and the mask make 512 bytes, just what four runs of 128
    // supply. Pixel value 0xFF needs planes 0-7 filled, so a run has to carry on from one plane's
    // row into the next within the line.
    ASSERT_EQ(decode_ilbm(hostile[5], p), IlbmStatus::ok);
    EXPECT_EQ(p.pixels[15], 0xFF); // 255 planes: the bits above plane 7 are dropped
}

// Bit 7 of red, green and blue goes to register bits 2, 1 and 0, and bit 6 to the bits three
// places higher, 5, 4 and 3. The lower six bits have no effect, so 0x3F gives 0.
TEST(Palette, RegisterValueFromTopTwoBits) {
    EXPECT_EQ(palette_value(0x80, 0, 0), 0x04);
    EXPECT_EQ(palette_value(0x40, 0, 0), 0x20);
    EXPECT_EQ(palette_value(0, 0x80, 0), 0x02);
    EXPECT_EQ(palette_value(0, 0x40, 0), 0x10);
    EXPECT_EQ(palette_value(0, 0, 0x80), 0x01);
    EXPECT_EQ(palette_value(0, 0, 0x40), 0x08);
    EXPECT_EQ(palette_value(0x3F, 0x3F, 0x3F), 0x00);
    EXPECT_EQ(palette_value(0xFF, 0xC0, 0xC0), 0x3F);
}

TEST(Palette, SpreadOverTheRegisters) {
    const Bytes two = colour_map_entries(2);
    // 15 is the last register to fill. Two colours over 16 registers get 8 each, hence entry 0 in
    // registers 0-7 and entry 1 in 8-15.
    const PaletteRegisters one_plane = spread_palette(two, 15);
    for (int r = 0; r < 16; ++r) {
        const int entry = r < 8 ? 0 : 1;
        EXPECT_EQ(one_plane[r],
                  palette_value(two[3 * entry], two[3 * entry + 1], two[3 * entry + 2]));
    }
    EXPECT_EQ(one_plane[16], 0); // border
    // 32 colours: the first 16 entries; 3 colours in 16 registers: the rest 0.
    const Bytes many = colour_map_entries(32);
    EXPECT_EQ(spread_palette(many, 15)[15], palette_value(many[45], many[46], many[47]));
    const Bytes three = colour_map_entries(3);
    // Three colours get 16 / 3 = 5 registers each: entry 1 starts at register 5, entry 2 ends at
    // 14, and register 15 is left over.
    EXPECT_EQ(spread_palette(three, 15)[5], palette_value(three[3], three[4], three[5]));
    EXPECT_EQ(spread_palette(three, 15)[15], 0);
}

TEST(Palette, PlanesPlacedGiveTheMapsColours) {
    const Bytes map = colour_map_entries(8);
    // A register number is the colour number with its bits moved to the bit planes in use. With
    // planes 0, 1 and 3, colour 4 lights bit 3 and so register 8, and colour 7 gives 1 + 2 + 8 =
    // 11.
    auto entry = [&](int c) { return palette_value(map[3 * c], map[3 * c + 1], map[3 * c + 2]); };
    // Two planes on bit planes 0 and 3.
    const PaletteRegisters two = planar_palette(map, 2);
    EXPECT_EQ(two[0], entry(0));
    EXPECT_EQ(two[1], entry(1));
    EXPECT_EQ(two[8], entry(2));
    EXPECT_EQ(two[9], entry(3));
    // Three planes on bit planes 0, 1 and 3.
    const PaletteRegisters three = planar_palette(map, 3);
    EXPECT_EQ(three[3], entry(3));
    EXPECT_EQ(three[8], entry(4));
    EXPECT_EQ(three[11], entry(7));
    // One and four planes: as the spread, also for maps of fewer than 16
    // colours (each entry over 16 div colours registers).
    for (unsigned colours : {2u, 4u, 8u, 10u, 16u, 32u}) {
        const Bytes m = colour_map_entries(colours);
        EXPECT_EQ(planar_palette(m, 4), spread_palette(m, 15)) << colours << " colours";
    }
    const Bytes pair = colour_map_entries(2);
    EXPECT_EQ(planar_palette(pair, 1), spread_palette(pair, 15));
}

TEST(DisplayMode, ByAdapterAndHeight) {
    struct Case {
        int adapter;
        std::uint16_t height;
        int mode;
    };
    // The heights sit on both sides of each switch. Adapter 2 takes up to 200 in mode 3 and has
    // mode 5 at 350 and 480, but heights 201, 300 and 481 get -1. Adapter 9 changes mode after 200
    // and again after 350. Height plays no part for adapters 1 and 7.
    const Case cases[] = {
        {1, 0, 3},     {1, 480, 3},   {2, 200, 3},  {2, 201, -1}, {2, 300, -1},  {2, 350, 5},
        {2, 480, 5},   {2, 481, -1},  {8, 400, 5},  {8, 100, 3},  {3, 200, 0},   {3, 201, 1},
        {4, 480, 1},   {4, 10, 0},    {9, 200, 0},  {9, 201, 1},  {9, 350, 1},   {9, 351, 2},
        {9, 65535, 2}, {7, 65535, 0}, {5, 200, -1}, {6, 200, -1}, {10, 200, -1}, {0, 200, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_display_mode(c.adapter, c.height), c.mode) << c.adapter << " " << c.height;
    // The first argument is the highest colour number: 15 allows four planes, 3 two and 1 one. The
    // picture's own plane count applies when it is smaller.
    EXPECT_EQ(usable_planes(15, 5), 4);
    EXPECT_EQ(usable_planes(15, 2), 2);
    EXPECT_EQ(usable_planes(3, 8), 2);
    EXPECT_EQ(usable_planes(1, 8), 1);
}

} // namespace
