// The maker's screen model and drawing primitives: byte-exact output,
// clipping at the screen edges, the text cursor and the whole-screen copies.
#include <gtest/gtest.h>

#include <string>

#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "maker/shell/shapes.h"
#include "tests/maker/shell_support.h"

using namespace maker;
using shell_test::ShellMachine;

namespace {

// Even lines fill the first bank and odd lines the one at 0x2000, 80 bytes a line, so line y
// starts at 80 * (y / 2), plus 0x2000 when y is odd.
TEST(ShellScreen, LineOffsetsInterleaveTheTwoBanks) {
    EXPECT_EQ(line_offset_table[0], 0);
    EXPECT_EQ(line_offset_table[1], 0x2000);
    EXPECT_EQ(line_offset_table[2], 80);
    EXPECT_EQ(line_offset_table[198], 80 * 99);
    EXPECT_EQ(line_offset_table[199], 0x2000 + 80 * 99);
}

// A byte holds four pixels, the leftmost in the top two bits. Pixel 9 is in byte 9 / 4 = 2 at
// position 1, so bits 5-4 go from 01 to 11. Pixel 11 is at position 3, and colour 0 has to clear
// its bits, which merely OR-ing the colour in would not do.
TEST(ShellScreen, PlotPixelSetsOnlyItsTwoBitsAndIgnoresPointsOffScreen) {
    ShellMachine pc;
    pc.screen()[line_offset_table[7] + 2] = 0b10'01'10'01;
    plot_pixel(9, 7, 3); // byte 2, second pixel
    EXPECT_EQ(pc.byte_at(2, 7), 0b10'11'10'01);
    plot_pixel(11, 7, 0);
    EXPECT_EQ(pc.byte_at(2, 7), 0b10'11'10'00);

    const auto before = pc.screen_copy();
    // The first two points are the first ones past each edge. 65535 is the largest 16-bit
    // coordinate and would pass for -1 if it were compared as signed.
    plot_pixel(320, 0, 3);
    plot_pixel(0, 200, 3);
    plot_pixel(65535, 65535, 3);
    EXPECT_EQ(pc.screen_copy(), before);
}

TEST(ShellScreen, ShapesAreCutAtTheRightAndBottomEdges) {
    ShellMachine pc;
    const Shape& logo = shape_table(logo_picture); // 8 bytes by 27 lines
    draw_shape(76, 190, logo_picture);
    // Bytes 76-79 of lines 190-199 hold the shape's first four bytes of each row.
    for (int r = 0; r < 10; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(pc.byte_at(76 + k, 190 + r), logo.rows[r * 8 + k]) << r << " " << k;
    // Nothing spilled into the start of the next lines or over the top.
    EXPECT_EQ(pc.byte_at(0, 191), 0);
    EXPECT_EQ(pc.byte_at(76, 189), 0);

    const auto before = pc.screen_copy();
    draw_shape(80, 0, logo_picture);
    draw_shape(0, 200, logo_picture);
    xor_shape(80, 0, logo_picture);
    EXPECT_EQ(pc.screen_copy(), before);
}

TEST(ShellScreen, ExclusiveOrTwiceAndInvertTwiceLeaveTheScreenAsItWas) {
    ShellMachine pc;
    // A varied background matters here: on a blank screen, a byte restored from the wrong place
    // could go unnoticed.
    pc.fill_screen_with_counting_bytes();
    const auto before = pc.screen_copy();
    xor_shape(10, 20, right_arrow);
    EXPECT_NE(pc.screen_copy(), before);
    xor_shape(10, 20, right_arrow);
    EXPECT_EQ(pc.screen_copy(), before);

    // The arguments are left column, width in columns, top line and height in lines, a column
    // being two bytes. Columns 3-7 are bytes 6-15 and the lines are 40-48, so the checks take both
    // inner corners and then the first byte to the right and the first line below.
    invert_rect(3, 5, 40, 9);
    EXPECT_EQ(pc.byte_at(6, 40), static_cast<std::uint8_t>(~before[line_offset_table[40] + 6]));
    EXPECT_EQ(pc.byte_at(15, 48), static_cast<std::uint8_t>(~before[line_offset_table[48] + 15]));
    EXPECT_EQ(pc.byte_at(16, 48), before[line_offset_table[48] + 16]);
    EXPECT_EQ(pc.byte_at(6, 49), before[line_offset_table[49] + 6]);
    invert_rect(3, 5, 40, 9);
    EXPECT_EQ(pc.screen_copy(), before);
}

// Each case places the cursor, draws one code and checks two things apart from each other: where
// the cursor ends up and whether any screen byte changed.
TEST(ShellScreen, DrawCharMovesTheCursorByItsRules) {
    ShellMachine pc;
    struct Case {
        std::uint8_t code;
        std::uint16_t column, row;
        std::uint16_t expected_column, expected_row;
        bool draws;
    };
    const Case cases[] = {
        {0x0D, 12, 24, 0, 0, false}, // new line at the last row wraps to the top
        {0x0D, 12, 3, 0, 4, false},  {0x80, 5, 5, 5, 5, false}, // codes above 0x7F are ignored
        {0x1F, 5, 5, 5, 5, false},  // as are control codes other than 0x0D
        {'A', 39, 6, 0, 7, true},   // the last column wraps to the next row
        {'A', 39, 24, 0, 0, true},  // and the last row to the top
        {0x7F, 10, 2, 11, 2, true}, // wide glyphs advance one column only
    };
    for (const Case& c : cases) {
        // Cursor, colours and origin are shared globals, so they are reset for each case to keep
        // one case from affecting the next.
        shell_test::reset_shell_state();
        pc.fill_screen_with_counting_bytes();
        const auto before = pc.screen_copy();
        set_text_cursor(c.column, c.row);
        draw_char(c.code);
        EXPECT_EQ(text_column, c.expected_column) << int(c.code);
        EXPECT_EQ(text_row, c.expected_row) << int(c.code);
        EXPECT_EQ(pc.screen_copy() != before, c.draws) << int(c.code);
    }
}

TEST(ShellScreen, TextIsOpaqueInItsColourOnItsBackground) {
    ShellMachine pc;
    pc.fill_screen_with_counting_bytes();
    text_colour = 2;
    text_background = 1;
    text_origin_x = 1;
    text_origin_y = 3;
    set_text_cursor(4, 2);
    draw_char('H');
    const Shape& glyph = font_glyph('H');
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 2; ++k) {
            const std::uint8_t g = glyph.rows[2 * r + k];
            // Glyph pixels are either 00 or 11, so masking with 0xAA turns set pixels into colour
            // 2, and masking the complement with 0x55 turns clear ones into colour 1. A glyph byte
            // 0xF0 becomes 0xA0 | 0x05 = 0xA5, with nothing left of what was there before.
            const std::uint8_t expected = static_cast<std::uint8_t>((g & 0xAA) | (~g & 0x55));
            EXPECT_EQ(pc.byte_at(9 + k, 19 + r), expected) << r << " " << k;
        }
}

TEST(ShellScreen, TextAndShapesOnTheBackgroundTargetLeaveTheScreenAlone) {
    ShellMachine pc;
    pc.fill_screen_with_counting_bytes();
    const auto before = pc.screen_copy();
    // The target is a global that redirects text, shapes and single pixels alike, so one of each
    // is drawn before it is set back to the screen.
    draw_target = DrawTarget::background;
    set_text_cursor(0, 0);
    draw_char('W');
    draw_shape(0, 10, error_icon);
    plot_pixel(1, 1, 3);
    draw_target = DrawTarget::screen;
    EXPECT_EQ(pc.screen_copy(), before);
    EXPECT_EQ(background_buffer[line_offset_table[10]], shape_table(error_icon).rows[0]);
    EXPECT_NE(background_buffer[line_offset_table[1]], 0);
}

TEST(ShellScreen, TextPastTheBottomOfTheScreenIsCut) {
    ShellMachine pc;
    text_colour = 3;
    text_origin_y = 7;
    set_text_cursor(0, 24); // lines 199-206
    draw_char('M');
    EXPECT_EQ(pc.byte_at(0, 199), static_cast<std::uint8_t>(font_glyph('M').rows[0]));
    EXPECT_EQ(pc.byte_at(0, 0), 0); // nothing wrapped into the other end of memory
    EXPECT_EQ(pc.byte_at(0, 1), 0);
}

// The position is a byte column and a line, and the size counts units of 8 by 8 pixels, two bytes
// wide each. In a body line, 0xF0 is two pixels of colour 3 followed by two of colour 0, and 0x0F
// mirrors it on the right.
TEST(ShellScreen, FrameBoxLinesFollowTheTable) {
    ShellMachine pc;
    draw_frame_box(3, 20, 2, 2); // 16 pixels (4 bytes) by 16 lines
    const std::uint8_t edge_line[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const std::uint8_t frame_line[4] = {0xF0, 0x00, 0x00, 0x0F};
    const std::uint8_t body_line[4] = {0xF0, 0xFF, 0xFF, 0x0F};
    for (int m = 0; m < 16; ++m) {
        const std::uint8_t* expected = (m == 0 || m == 15)                        ? edge_line
                                       : (m == 1 || m == 2 || m == 13 || m == 14) ? frame_line
                                                                                  : body_line;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(pc.byte_at(3 + k, 20 + m), expected[k]) << m << " " << k;
        // Bytes 2 and 7 are the direct neighbours of the box's bytes 3-6, and must stay blank on
        // every line of it.
        EXPECT_EQ(pc.byte_at(2, 20 + m), 0);
        EXPECT_EQ(pc.byte_at(7, 20 + m), 0);
    }
    EXPECT_EQ(pc.byte_at(3, 19), 0);
    EXPECT_EQ(pc.byte_at(3, 36), 0);
}

// 0x11 and 0x44 both alternate colours 0 and 1 but start with opposite ones, so switching between
// them on even and odd lines gives a one-pixel checkerboard.
TEST(ShellScreen, DesktopCoversLines11To199AndClearsTheCorners) {
    ShellMachine pc;
    pc.fill_screen_with_counting_bytes();
    const auto before = pc.screen_copy();
    fill_desktop();
    for (int y = 0; y < 11; ++y)
        for (int k = 0; k < 80; ++k)
            ASSERT_EQ(pc.byte_at(k, y), before[line_offset_table[y] + k]);
    for (int y = 11; y < 200; ++y)
        for (int k = 1; k < 79; ++k)
            ASSERT_EQ(pc.byte_at(k, y), y % 2 == 0 ? 0x11 : 0x44) << y;
    EXPECT_EQ(pc.pixel(0, 199), 0);
    EXPECT_EQ(pc.pixel(319, 199), 0);
    EXPECT_EQ(pc.pixel(0, 0), 0);
    EXPECT_EQ(pc.pixel(319, 0), 0);
}

TEST(ShellScreen, WholeScreenCopiesMoveExactlyTheirByteCounts) {
    ShellMachine pc;
    pc.fill_screen_with_counting_bytes();
    std::memset(background_buffer, 0xEE, background_buffer_size);
    copy_screen_to_background();
    // 16192 is 0x2000 + 100 * 80, the end of the last odd line, so this copy stops right after the
    // visible bytes. The 0xEE after it shows that the copy went no further.
    EXPECT_EQ(std::memcmp(background_buffer, pc.screen(), 16192), 0);
    EXPECT_EQ(background_buffer[16192], 0xEE);

    for (std::size_t k = 0; k < picture_buffer_size; ++k)
        picture_buffer[k] = static_cast<std::uint8_t>(k * 13 + 1);
    const auto before = pc.screen_copy();
    copy_picture_to_screen();
    // The picture copies move 16376 bytes, eight short of the full 16384, in both directions. The
    // last eight bytes of the destination must therefore keep their old values.
    EXPECT_EQ(std::memcmp(pc.screen(), picture_buffer, 16376), 0);
    for (int k = 16376; k < 16384; ++k)
        EXPECT_EQ(pc.screen()[k], before[k]);

    pc.fill_screen_with_counting_bytes();
    // The buffer still holds the earlier picture, so it is overwritten to make sure that a match
    // can only come from the copy.
    std::memset(picture_buffer, 0xEE, picture_buffer_size);
    copy_screen_to_picture();
    EXPECT_EQ(std::memcmp(picture_buffer, pc.screen(), 16376), 0);
    EXPECT_EQ(picture_buffer[16376], 0xEE);

    // The fill value is a word stored low byte first, so 0x34 lands on even offsets and 0x12 on
    // odd ones. Finding 0x12 in the very last byte shows that the fill reaches the end.
    fill_background(0x1234);
    EXPECT_EQ(background_buffer[0], 0x34);
    EXPECT_EQ(background_buffer[1], 0x12);
    EXPECT_EQ(background_buffer[background_buffer_size - 1], 0x12);
}

TEST(ShellScreen, BeepSoundsTheTimerDivisorForItsLength) {
    ShellMachine pc;
    pc.run([] { beep(100, 100); });
    // 1,331,000 / 100 = 13,310, which the timer's 1.19 MHz clock turns into 90 Hz.
    bool found = false;
    // The trace may hold other lines, so any one naming the tone will do. The first number is the
    // pitch, about 1,193,182 / 13,310 = 89.6 rounded to 90, and the second is the length passed to
    // beep.
    for (const std::string& line : pc.machine().trace())
        if (line.find("tone 90 100") != std::string::npos)
            found = true;
    EXPECT_TRUE(found);
}

TEST(ShellShapes, SizesAreThoseTheDialogsExpect) {
    struct Size {
        int number, width, height;
    };
    const Size sizes[] = {
        {error_icon, 23, 13},    {page_down_button, 24, 20},  {page_up_button, 24, 20},
        {busy_icon, 23, 14},     {colour_swatch, 20, 14},     {colour_swatch + 3, 20, 14},
        {pattern_swatch, 16, 8}, {pattern_swatch + 9, 16, 8}, {white_pattern_swatch, 16, 8},
        {logo_picture, 32, 27},  {logo_picture + 1, 32, 27},  {left_arrow, 16, 7},
        {right_arrow, 16, 7}};
    for (const Size& s : sizes) {
        // The width field counts bits, two per pixel, so the 23-pixel error icon has 46. Comparing
        // it with the plain pixel width would be wrong by half.
        EXPECT_EQ(shape_table(s.number).width_field, 2 * s.width) << s.number;
        EXPECT_EQ(shape_table(s.number).height, s.height) << s.number;
    }
}

// A tile is 16 pixels wide, or four bytes a row, so rows[4] is the first byte of the second line.
// Swapping the two colours there gives the checkerboard: pattern 5 starts with 0x66 and goes on
// with 0x99.
TEST(ShellShapes, PatternTilesAlternateTheirTwoColours) {
    // Pattern 3 is colours 0 and 3: even lines 0x33, odd lines 0xCC.
    const Shape& tile = shape_table(pattern_swatch + 3);
    EXPECT_EQ(tile.rows[0], 0x33);
    EXPECT_EQ(tile.rows[4], 0xCC);
    // Pattern 5 is colours 1 and 2.
    const Shape& tile5 = shape_table(pattern_swatch + 5);
    EXPECT_EQ(tile5.rows[0], 1 * 64 + 2 * 16 + 1 * 4 + 2);
    EXPECT_EQ(tile5.rows[4], 2 * 64 + 1 * 16 + 2 * 4 + 1);
    // Swatch 0 is black with a colour-1 border, swatch 3 white with a colour-2 one.
    EXPECT_EQ(shape_table(colour_swatch).rows[0], 0x55);
    EXPECT_EQ(shape_table(colour_swatch).rows[5 * 7 + 2], 0x00);
    EXPECT_EQ(shape_table(colour_swatch + 3).rows[0], 0xAA);
    EXPECT_EQ(shape_table(colour_swatch + 3).rows[5 * 7 + 2], 0xFF);
}

TEST(ShellFont, GlyphsAreTwoColourAndCapitalsLeaveTheirEdgesBlank) {
    for (int code = 0x20; code <= 0x7F; ++code) {
        const Shape& glyph = font_glyph(static_cast<std::uint8_t>(code));
        const int bytes = glyph.bytes_per_row();
        ASSERT_EQ(glyph.height, 8);
        for (int k = 0; k < 8 * bytes; ++k)
            for (int p = 0; p < 4; ++p) {
                // Text colouring turns glyph bits into colours by masking, which only works if
                // every pixel is 00 or 11. A pixel of 01 or 10 would come out in a wrong colour.
                const int bits = (glyph.rows[k] >> (2 * p)) & 3;
                ASSERT_TRUE(bits == 0 || bits == 3) << code;
            }
    }
    // These are bit counts too: 40 is 20 pixels and 30 is 15, both wider than the usual 8-pixel
    // cell, which takes 16.
    EXPECT_EQ(font_glyph(home_glyph).width_field, 40);
    EXPECT_EQ(font_glyph(ctrl_glyph).width_field, 30);
    EXPECT_EQ(font_glyph('a').width_field, 16);

    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char c : upper) {
        const Shape& glyph = font_glyph(static_cast<std::uint8_t>(c));
        // At two bytes a row, bytes 14 and 15 are the eighth line. Below, the low two bits of each
        // row's second byte are its eighth pixel, so capitals and digits keep a gap to their
        // neighbours.
        EXPECT_EQ(glyph.rows[14] | glyph.rows[15], 0) << c; // bottom row
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(glyph.rows[2 * r + 1] & 0x03, 0) << c; // right column
    }
    // Descenders reach the bottom row.
    EXPECT_NE(font_glyph('g').rows[14] | font_glyph('g').rows[15], 0);
}

} // namespace
