// A photo or drawing as plain RGB, as the readers and the browser give it to
// the conversion.
#pragma once

#include <cstdint>
#include <vector>

namespace tesspic {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3, rows top to bottom
};

// The largest picture taken in: beyond it a picture is refused before
// anything is allocated for it.
constexpr long long max_picture_pixels = 100'000'000;
constexpr int max_picture_side = 65535;

} // namespace tesspic
