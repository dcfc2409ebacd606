// The one PNG encoder of the hosts and tools: 0xRRGGBB pixels or colour
// numbers to an 8-bit RGB or a palette PNG, through libpng.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

namespace host {

// Writes a width x height picture (rows top down) to an open file.  False
// when libpng fails; the caller closes the file and removes what it wrote.
bool encode_rgb_png(std::FILE* file, int width, int height, const std::uint32_t* rgb);
// The same RGB PNG of a picture given as colour numbers, each standing for
// colours[number] (numbers past the table wrap around it; 1 to 256 entries),
// so no 0xRRGGBB copy of the picture is made.
bool encode_rgb_png(std::FILE* file, int width, int height, const std::uint8_t* numbers,
                    std::span<const std::uint32_t> colours);

// The same picture as a palette PNG (1, 2, 4 or 8 bits a pixel) when it has
// at most 256 colours, as screens always do: a fraction of the bytes to
// compress.  Falls back to RGB for more colours.
bool encode_indexed_png(std::FILE* file, int width, int height, const std::uint32_t* rgb);

// The same, with the pixels of value `transparent` (a value outside
// 0xRRGGBB, such as 0xFF000000) fully transparent: icons.
bool encode_indexed_png(std::FILE* file, int width, int height, const std::uint32_t* rgb,
                        std::uint32_t transparent);

// A palette PNG made from a screen's own form: each pixel a colour number
// standing for colours[number] (numbers past the table wrap around it), so
// no 0xRRGGBB copy of the picture is needed.  `colours` holds 1 to 256
// entries; the palette has one entry per colour shown, in number order.
bool encode_numbered_png(std::FILE* file, int width, int height, const std::uint8_t* numbers,
                         std::span<const std::uint32_t> colours);

} // namespace host
