// The one PNG encoder of the hosts and tools: 0xRRGGBB pixels to an 8-bit
// RGB PNG, through libpng.
#pragma once

#include <cstdint>
#include <cstdio>

namespace host {

// Writes a width x height picture (rows top down) to an open file.  False
// when libpng fails; the caller closes the file and removes what it wrote.
bool encode_rgb_png(std::FILE* file, int width, int height, const std::uint32_t* rgb);

// The same picture as a palette PNG (1, 2, 4 or 8 bits a pixel) when it has
// at most 256 colours, as screens always do: a fraction of the bytes to
// compress.  Falls back to RGB for more colours.
bool encode_indexed_png(std::FILE* file, int width, int height, const std::uint32_t* rgb);

} // namespace host
