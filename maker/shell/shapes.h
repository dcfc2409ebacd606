// The maker's little bitmaps (icons, swatches, arrows) and its 8 x 8 font,
// both as Shapes in screen format: two bits a pixel, leftmost pixel in the
// high bits, rows of ceiling(width_field / 8) bytes.
#pragma once

#include <cstdint>

namespace maker {

struct Shape {
    std::uint16_t width_field; // width in pixels times 2 (in bits)
    std::uint16_t height;      // lines
    const std::uint8_t* rows;  // height rows of bytes_per_row() bytes
    int bytes_per_row() const { return (width_field + 7) / 8; }
};

// Numbers in shape_table.
enum ShapeNumber {
    error_icon = 0,
    page_down_button = 1,
    page_up_button = 2,
    busy_icon = 3,
    colour_swatch = 4,  // 4-7: colours 0-3
    pattern_swatch = 8, // 8-17: the ten clear-puzzle tiles; 18: the white one with a border
    white_pattern_swatch = 18,
    logo_picture = 19, // 19 and 20
    left_arrow = 21,
    right_arrow = 22,
};
constexpr int shape_count = 23;

const Shape& shape_table(int number); // number 0-22

// Glyphs for codes 0x20-0x7F; 0x7E is the word HOME, 0x7F the word CTRL.
constexpr std::uint8_t home_glyph = 0x7E;
constexpr std::uint8_t ctrl_glyph = 0x7F;
const Shape& font_glyph(std::uint8_t code); // code 0x20-0x7F

} // namespace maker
