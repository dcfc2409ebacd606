// The text screen, teletype lines and the retrace status.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/display/display.h"
#include "platform/display/font8x8.h"
#include "tests/platform/fake_host.h"

namespace pc {
namespace {

TEST(DisplayText, LinesGoDownTheScreenAndScrollAtTheBottom) {
    FakeHost host;
    Display display(AdapterKind::cga, host);
    display.text_write_line("Graphics error!");
    display.text_write_line("second");
    EXPECT_EQ(display.text_row(0), "Graphics error!" + std::string(65, ' '));
    EXPECT_EQ(display.text_row(1).substr(0, 7), "second ");
    EXPECT_EQ(host.events, (std::vector<std::string>{"text Graphics error!", "text second"}));
    std::uint8_t* memory = display.segment_memory(0xB800, nullptr);
    EXPECT_EQ(memory[0], 'G');
    EXPECT_EQ(memory[1], 0x07);

    for (int i = 2; i < 26; ++i)
        display.text_write_line("line " + std::to_string(i));
    // 26 lines on 25 rows: each line's end at the bottom scrolls, so the
    // first two are gone and the cursor waits on an empty last row.
    EXPECT_EQ(display.text_row(0).substr(0, 7), "line 2 ");
    EXPECT_EQ(display.text_row(23).substr(0, 8), "line 25 ");
    EXPECT_EQ(display.text_row(24), std::string(80, ' '));
    EXPECT_EQ(display.text_row(25), std::string(80, ' '));

    // A line longer than 80 characters wraps onto the next row.
    display.text_write_line(std::string(85, 'x'));
    EXPECT_EQ(display.text_row(22), std::string(80, 'x'));
    EXPECT_EQ(display.text_row(23).substr(0, 6), "xxxxx ");
}

TEST(DisplayText, CellsAreDrawnWithTheFontInTheirAttributeColours) {
    FakeHost host;
    for (AdapterKind adapter : {AdapterKind::vga, AdapterKind::mono}) {
        Display display(adapter, host);
        std::uint16_t segment = adapter == AdapterKind::mono ? 0xB000 : 0xB800;
        // Row 1, column 2: 'A' bright white on blue (mono: intensified).
        display.write_byte(segment, (80 + 2) * 2, 'A');
        display.write_byte(segment, (80 + 2) * 2 + 1, 0x1F);
        std::vector<std::uint8_t> frame;
        display.colour_numbers(frame);
        ASSERT_EQ(frame.size(), 640u * 200u);
        const std::uint8_t* glyph = font8x8_glyph('A');
        std::uint8_t background = adapter == AdapterKind::mono ? 0 : 1;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool lit = glyph[y] & (0x80 >> x);
                EXPECT_EQ(frame[(8 + y) * 640 + 16 + x], lit ? 15 : background);
            }
        EXPECT_EQ(display.rgb_of(15), 0xFFFFFFu);
    }
}

TEST(DisplayText, FontHasPrintableGlyphsAndBlankControls) {
    auto lit = [](unsigned char c) {
        int n = 0;
        for (int row = 0; row < 8; ++row)
            n += __builtin_popcount(font8x8_glyph(c)[row]);
        return n;
    };
    EXPECT_EQ(lit(' '), 0);
    EXPECT_EQ(lit(0x01), 0);
    EXPECT_EQ(lit(0xC4), 0);
    for (unsigned char c = '!'; c < 0x7F; ++c)
        EXPECT_GT(lit(c), 0) << c;
    // Capitals keep the bottom row free; descenders use it.
    EXPECT_EQ(font8x8_glyph('E')[7], 0);
    EXPECT_NE(font8x8_glyph('g')[7], 0);
    EXPECT_NE(std::memcmp(font8x8_glyph('O'), font8x8_glyph('0'), 8), 0);
}

TEST(DisplayRetrace, StatusBit3FollowsTheRefreshAndReadsCostTime) {
    struct Case {
        AdapterKind adapter;
        int bios_mode;
        std::uint16_t port;
        int hz;
    };
    const Case cases[] = {
        {AdapterKind::cga, 4, 0x3DA, 60},      {AdapterKind::ega, 0x10, 0x3DA, 60},
        {AdapterKind::vga, 4, 0x3DA, 70},      {AdapterKind::vga, 0x12, 0x3DA, 60},
        {AdapterKind::hercules, 7, 0x3BA, 50},
    };
    for (const auto& c : cases) {
        FakeHost host;
        Display display(c.adapter, host);
        ASSERT_TRUE(display.set_bios_mode(c.bios_mode));
        EXPECT_EQ(display.refresh_hz(), c.hz);
        int retraces = 0;
        bool was = true; // time 0 is inside a retrace: count the starts after it
        int reads = 0;
        while (host.clock_us < 1000000) {
            bool now = display.port_in(c.port) & 0x08;
            ++reads;
            if (now && !was)
                ++retraces;
            was = now;
        }
        EXPECT_EQ(reads, 1000000 / 20);
        EXPECT_NEAR(retraces, c.hz, 1);
    }
    FakeHost host;
    Display mono(AdapterKind::mono, host);
    EXPECT_EQ(mono.port_in(0x3DA), 0xFF); // no colour status port on a mono card
    EXPECT_EQ(host.clock_us, 20u);
}

} // namespace
} // namespace pc
