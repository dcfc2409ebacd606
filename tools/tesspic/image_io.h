// Reading photos and drawings (PNG, JPEG) into plain RGB, and writing
// pictures as PNG.  Decoding is left to libpng and libjpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesspic {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3, rows top to bottom
};

// Reads a PNG or JPEG (decided by content).  `min_width`/`min_height` let a
// JPEG decoder scale down while decoding when the caller needs no more.
bool read_image(const std::string& path, RgbImage& image, std::string& error, int min_width = 0,
                int min_height = 0);

// Writes 0xRRGGBB pixels as an RGB PNG; "-" writes to standard output.
bool write_png(const std::string& path, int width, int height, const std::uint32_t* rgb,
               std::string& error);
bool write_png(const std::string& path, const RgbImage& image, std::string& error);

} // namespace tesspic
