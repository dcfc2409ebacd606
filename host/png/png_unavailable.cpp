// The browser edition has no PNG library: the page shows frames on a canvas
// and downloads files as they are, so headless shots are refused here.
#include "host/png/png_encoder.h"

namespace host {

bool encode_rgb_png(std::FILE*, int, int, const std::uint32_t*) {
    return false;
}

bool encode_rgb_png(std::FILE*, int, int, const std::uint8_t*, std::span<const std::uint32_t>) {
    return false;
}

bool encode_indexed_png(std::FILE*, int, int, const std::uint32_t*) {
    return false;
}

} // namespace host
