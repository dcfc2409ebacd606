// Reading photos and drawings (PNG, JPEG) into plain RGB, and writing
// pictures as PNG.  Decoding is left to libpng and libjpeg.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/rgb_image.h"

namespace tesspic {

// What a picture from standard input may take of the temporary folder.
constexpr std::size_t max_standard_input = std::size_t(1) << 30;

// Whether a picture of this size is within the limits above; if not,
// `error` says so.  Checked before a picture's pixels are allocated.
bool picture_size_allowed(long long width, long long height, std::string& error);

// Reads a PNG or JPEG (decided by content).  `min_width`/`min_height` let a
// JPEG decoder scale down while decoding when the caller needs no more.
// Truncated or damaged files are refused, as are pictures larger than the
// limits of convert/rgb_image.h.
bool read_image(const std::string& path, RgbImage& image, std::string& error, int min_width = 0,
                int min_height = 0);
// The same from an open file that can seek; "not a PNG or JPEG image" when
// it is neither.
bool read_image(std::FILE* file, RgbImage& image, std::string& error, int min_width = 0,
                int min_height = 0);
bool is_png_or_jpeg(const unsigned char* magic, std::size_t size);

// Writes 0xRRGGBB pixels as a PNG; "-" writes to standard output.
bool write_png(const std::string& path, int width, int height, const std::uint32_t* rgb,
               std::string& error);
bool write_png(const std::string& path, const RgbImage& image, std::string& error);

// A shown picture in the format its name ends in: .ppm (binary PPM), .pgm
// (binary PGM of the colour numbers, which `colours` must then hold, with
// the mode's `highest_colour` as its maxval, so that a viewer shows the
// numbers as distinct greys), any other name PNG.  "-" writes a PPM to
// standard output, for netpbm pipes.
bool write_shown(const std::string& path, int width, int height, const std::uint32_t* rgb,
                 const std::vector<std::uint8_t>* colours, int highest_colour, std::string& error);
// The same from colour numbers (width x height) and the RGB each of the 16
// shows, without a whole RGB picture in between for PPM and PGM.
bool write_shown(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& colours, int highest_colour,
                 const std::array<std::uint32_t, 16>& rgb_of, std::string& error);

} // namespace tesspic
