// The 8 x 8 character set of the emulated adapters: the text screen draws
// its cells with it and the graphics kernel uses it as its default font.
// Our own pixel art for the printable ASCII codes 20h-7Fh; every other code
// is a blank cell.
#pragma once

#include <cstdint>

namespace pc {

// Eight rows, top row first; bit 7 of a row is the leftmost pixel.
const std::uint8_t* font8x8_glyph(unsigned char code);

} // namespace pc
