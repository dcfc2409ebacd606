// What the sample generator makes: screen pictures, ILBM pictures and
// clip-art libraries, all drawn by this code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/quantize.h"
#include "tools/samplegen/canvas.h"
#include "tools/tesspic/image_io.h"

namespace samplegen {

struct DrawnPicture {
    std::string name; // file name; the extension picks the format
    tesspic::RgbImage image;
    tesspic::PaletteChoice palette;
    tesspic::Dither dither;
};

struct IndexedPicture {
    std::string name;
    int width = 0, height = 0, planes = 0;
    std::vector<std::uint8_t> pixels; // colour numbers
    std::vector<std::uint32_t> colour_map;
};

struct ClipArt {
    std::string name;                       // up to 11 characters
    std::array<std::uint8_t, 572> bitmap{}; // 52 rows of 11 bytes, ink = 1
};

std::vector<DrawnPicture> drawn_pictures();
std::vector<IndexedPicture> indexed_pictures();
std::vector<ClipArt> party_library();
std::vector<ClipArt> nature_library();

} // namespace samplegen
