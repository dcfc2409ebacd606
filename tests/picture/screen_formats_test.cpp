/*
 * Checks how stored screen pictures become a 16 KB CGA-style image, and how that image is laid out
 * for a Hercules page. The image holds even lines from offset 0 and odd lines from 8192, with a
 * gap behind each half; the first gap carries the palette bytes. Packed streams, by contrast, run
 * in display order, so the tests convert stream positions to image offsets with display_offset.
 * decode_screen_picture joins the steps, dealing with the header, the size limit, unpacking and
 * the palette in one call.
 */
#include "picture/screen_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "picture_machine.h"
#include "platform/pc.h"

using namespace picture;

namespace {

using Bytes = std::vector<std::uint8_t>;
// A filler that no stream below contains, so a byte still holding it was not written.
constexpr std::uint8_t untouched = 0xEE;

// A packed stream with markers S and L followed by `items`.
Bytes stream(std::uint8_t s, std::uint8_t l, const Bytes& items) {
    Bytes out = {0x00, s, l};
    for (std::uint8_t item : items)
        out.push_back(item);
    return out;
}

// Line byte n of the display order (0-15999) as an image offset.
std::size_t display_offset(std::size_t n) {
    return line_offset(static_cast<int>(n / 80)) + n % 80;
}

struct UnpackCase {
    const char* what;
    Bytes source;
    std::size_t supplied;                                 // what unpack_screen returns
    std::vector<std::pair<std::size_t, std::uint8_t>> at; // image offset -> byte
};

class UnpackTable : public testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackTable, WritesTheLineBytes) {
    const UnpackCase& c = GetParam();
    // Filling the image first tells two things apart: picture bytes the stream doesn't reach must
    // turn to 0, while the gap must keep the filler.
    std::vector<std::uint8_t> image(screen_image_size, untouched);
    EXPECT_EQ(unpack_screen(c.source, image), c.supplied);
    for (const auto& [offset, value] : c.at) {
        EXPECT_EQ(image[offset], value) << "offset " << offset;
    }
    // The gap bytes are never part of the stream.
    for (std::size_t gap : {8000u, 8005u, 8191u, 16192u, 16383u})
        EXPECT_EQ(image[gap], untouched);
}

const UnpackCase unpack_cases[] = {
    {"short run count 0 writes 4",
     stream(0xA0, 0xB0, {0xA0, 0, 0x11, 0x22}),
     5,
     {{0, 0x11}, {3, 0x11}, {4, 0x22}, {5, 0}}},
    {"short run count 255 writes 259 over line ends",
     stream(0xA0, 0xB0, {0xA0, 255, 0x33, 0x44}),
     260,
     {{0, 0x33},
      {79, 0x33},
      {8192, 0x33},
      {display_offset(258), 0x33},
      {display_offset(259), 0x44}}},
    {"long run count 0 fills the whole picture",
     stream(0xA0, 0xB0, {0xB0, 0, 0, 0x55, 0x66}),
     16000,
     {{0, 0x55}, {7999, 0x55}, {8192, 0x55}, {16191, 0x55}}},
    {"long run little-endian count",
     stream(0xA0, 0xB0, {0xB0, 0x02, 0x01, 0x77, 0x78}),
     259,
     {{display_offset(257), 0x77}, {display_offset(258), 0x78}, {display_offset(259), 0}}},
    {"run across the end of line 10",
     [] {
         Bytes items = {0xB0, 0x36, 0x03, 0x01}; // 822 bytes: line 10, column 22
         items.insert(items.end(), {0xB0, 56, 0, 0x02, 0xA0, 1, 0x09, 0x0A});
         return stream(0xA0, 0xB0, items);
     }(),
     884,
     {{477, 0x02}, {478, 0x09}, {479, 0x09}, {8592, 0x09}, {8594, 0x09}, {8595, 0x0A}}},
    {"S equal to L is a short run",
     stream(0xC0, 0xC0, {0xC0, 1, 0x12, 0x13}),
     6,
     {{4, 0x12}, {5, 0x13}, {6, 0}}},
    {"a marker byte as data is a long run of 1",
     stream(0xA0, 0xB0, {0xB0, 1, 0, 0xA0, 0x01}),
     2,
     {{0, 0xA0}, {1, 0x01}}},
    {"items after line 199 are ignored",
     stream(0xA0, 0xB0, {0xB0, 0x7F, 0x3E, 0x21, 0xB0, 0x10, 0, 0x22}),
     16000,
     {{16191, 0x22}, {display_offset(15999 - 16), 0x21}}},
    {"a stream ending early leaves colour 0",
     stream(0xA0, 0xB0, {0x61, 0x62}),
     2,
     {{0, 0x61}, {1, 0x62}, {2, 0}, {16191, 0}}},
    {"a stream ending inside a long run",
     stream(0xA0, 0xB0, {0x61, 0xB0, 0x05}),
     1,
     {{0, 0x61}, {1, 0}}},
    {"no markers at all", {0x00, 0xA0}, 0, {{0, 0}, {16191, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Streams, UnpackTable, testing::ValuesIn(unpack_cases),
                         [](const auto& info) { return picture_test::case_name(info.param.what); });

TEST(Unpack, NeverWritesPastAShortTarget) {
    Bytes memory(9000, untouched);
    const Bytes source = stream(0xA0, 0xB0, {0xB0, 0, 0, 0x5A});
    // The target ends inside the first gap, so the even lines fit and the odd lines, from 8192 on,
    // do not. The vector goes on behind the span, where a write past its end would show.
    unpack_screen(source, std::span<std::uint8_t>(memory.data(), 8100));
    EXPECT_EQ(memory[7999], 0x5A);
    EXPECT_EQ(memory[8000], untouched);
    for (std::size_t i = 8100; i < memory.size(); ++i)
        ASSERT_EQ(memory[i], untouched) << i;
}

TEST(Palette, BytesAtTheirOffsets) {
    Bytes image(screen_image_size, 0);
    // Offsets 8000, 8003, 8004 and 8005 are the palette; the two 9s between them must be passed
    // over.
    const std::uint8_t gap[] = {1, 9, 9, 2, 3, 4};
    std::copy(std::begin(gap), std::end(gap), image.begin() + 8000);
    EXPECT_EQ(effective_palette(image, player_substitute_palette), (ScreenPalette{1, 2, 3, 4}));
    std::fill(image.begin() + 8000, image.begin() + 8006, 0);
    image[8001] = 7; // not a palette byte: still no palette
    EXPECT_EQ(effective_palette(image, player_substitute_palette), player_substitute_palette);
    EXPECT_EQ(effective_palette(image, maker_standard_palette), maker_standard_palette);
    // An image of 8004 bytes still holds offsets 8000 and 8003. The last two palette bytes lie
    // beyond its end and read as 0.
    EXPECT_EQ(palette_bytes(Bytes(8004, 0x15)), (ScreenPalette{0x15, 0x15, 0, 0}));
}

TEST(Names, FamilyAndHeaderTests) {
    EXPECT_TRUE(is_packed_name("party.pak"));
    EXPECT_TRUE(is_packed_name("a.rlb.pic"));
    EXPECT_FALSE(is_packed_name("PARTY.PAK")); // the names reaching it are lower case
    EXPECT_FALSE(is_packed_name("party.dab"));
    EXPECT_TRUE(has_image_header(Bytes{0xFD}));
    EXPECT_FALSE(has_image_header(Bytes{}));
    EXPECT_FALSE(has_image_header(Bytes{0xFC, 0xFD}));
}

// An image whose every line is told apart by its bytes.
Bytes numbered_image() {
    Bytes image(screen_image_size, 0);
    // Column 0 holds the plain line number, which fits a byte as the lines end at 199. The
    // Hercules test reads it back to learn which image line it is looking at.
    for (int line = 0; line < screen_lines; ++line)
        for (int c = 0; c < line_bytes; ++c)
            image[line_offset(line) + c] = static_cast<std::uint8_t>(c == 0 ? line : line + c * 3);
    return image;
}

TEST(Hercules, DoublesOneLineInFourAndClearsTheRest) {
    const Bytes image = numbered_image();
    // Starts at 0xFF so that margins and the last line read 0 only if the conversion clears them.
    Bytes page(hercules_page_size, 0xFF);
    convert_for_hercules(image, page);
    std::vector<int> shown; // image line of each display line
    for (int d = 0; d < hercules_lines; ++d) {
        const std::uint8_t* line = page.data() + hercules_line_offset(d);
        for (int c : {0, 4, 85, 89})
            ASSERT_EQ(line[c], 0) << "margin of line " << d;
        if (d == 347) {
            for (int c = 0; c < 90; ++c)
                ASSERT_EQ(line[c], 0);
            continue;
        }
        // The 80 picture bytes are centred in the 90 of a display line, at columns 5-84, so column
        // 5 is the image's column 0.
        const int i = line[5];
        ASSERT_TRUE(std::equal(line + 5, line + 85, image.begin() + line_offset(i))) << d;
        shown.push_back(i);
    }
    ASSERT_EQ(shown.size(), 347u);
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 1);
    EXPECT_EQ(shown[2], 2);
    EXPECT_EQ(shown[3], 2);
    EXPECT_EQ(shown[345], 199);
    EXPECT_EQ(shown[346], 199);
    int twice = 0;
    for (std::size_t d = 1; d < shown.size(); ++d) {
        ASSERT_GE(shown[d], shown[d - 1]);
        ASSERT_LE(shown[d] - shown[d - 1], 1);
        twice += shown[d] == shown[d - 1];
    }
    EXPECT_EQ(twice, 147);
}

TEST(Decode, HeaderRulesAndLimits) {
    // Seven header bytes and a full image. With the header taken off, image offset n is file byte
    // n + 7, which puts the palette at 8007, 8010, 8011 and 8012.
    Bytes file(7 + 16384, 0);
    file[0] = 0xFD;
    for (std::size_t i = 1; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 7);
    ScreenPicture p;
    decode_screen_picture(file, false, HeaderRule::first_byte, player_data_limit, p);
    EXPECT_TRUE(p.header);
    EXPECT_EQ(p.data_bytes, 16384u);
    EXPECT_EQ(p.image[0], file[7]);
    EXPECT_EQ(p.image[16383], file[7 + 16383]);
    EXPECT_EQ(p.palette, (ScreenPalette{file[8007], file[8010], file[8011], file[8012]}));

    // Under this rule 0xFD is picture data like the rest. The limit lets in 16377 of the file's
    // 16391 bytes, and the image behind them is 0, not what the previous decode left in p.
    decode_screen_picture(file, false, HeaderRule::never, maker_data_limit, p);
    EXPECT_FALSE(p.header);
    EXPECT_EQ(p.data_bytes, 16377u);
    EXPECT_EQ(p.image[0], 0xFD);
    EXPECT_EQ(p.image[16376], file[16376]);
    EXPECT_EQ(p.image[16377], 0);

    file[0] = 0x00;
    decode_screen_picture(file, false, HeaderRule::always, maker_data_limit, p);
    EXPECT_TRUE(p.header);
    EXPECT_EQ(p.image[0], file[7]);

    // The first byte announces a header, but the file is shorter than seven bytes, so no data
    // remains to unpack.
    decode_screen_picture(Bytes{0xFD, 1, 2}, true, HeaderRule::first_byte, player_data_limit, p);
    EXPECT_EQ(p.data_bytes, 0u);
    EXPECT_EQ(p.stream_bytes, 0u);

    // Seven header bytes, the three that open a stream, then a long run of count 0 that fills the
    // picture with 0x3C. Unpacking skips the gap, so the palette comes out as zeros, and it is
    // reported that way with no substitute put in.
    const Bytes packed = {0xFD, 0, 0, 0, 0, 0, 0, 0x00, 0xA0, 0xB0, 0xB0, 0, 0, 0x3C};
    decode_screen_picture(packed, true, HeaderRule::first_byte, player_data_limit, p);
    EXPECT_EQ(p.stream_bytes, 16000u);
    EXPECT_EQ(p.image[16191], 0x3C);
    EXPECT_EQ(p.image[8000], 0);
    EXPECT_EQ(p.palette, (ScreenPalette{}));
}

} // namespace
