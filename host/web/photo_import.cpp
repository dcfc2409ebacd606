// Photos uploaded to the page become puzzle pictures through the conversion
// `tesspic make` uses, so a photo gives the bytes `tesspic make` gives for
// the same pixels.  Called by the page directly, also while the program sleeps:
// it never waits.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "convert/make_picture.h"

namespace {

std::vector<std::uint8_t> made;

} // namespace

extern "C" {

// `rgba`: width x height pixels as the canvas gives them.  Returns the
// length of the .DAB file (its bytes at tess_web_made_picture()), 0 when
// the picture is empty or too large.
EMSCRIPTEN_KEEPALIVE int tess_web_make_picture(const std::uint8_t* rgba, int width, int height) {
    made.clear();
    if (width <= 0 || height <= 0 ||
        static_cast<long long>(width) * height > tesspic::max_picture_pixels)
        return 0;
    tesspic::RgbImage image;
    image.width = width;
    image.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.rgb.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(&image.rgb[i * 3], rgba + i * 4, 3);
    made =
        tesspic::make_picture_file(image, tesspic::PaletteChoice::automatic, tesspic::Dither::floyd,
                                   tesspic::Fit::pad, tesspic::OutputKind::dab);
    return static_cast<int>(made.size());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* tess_web_made_picture() {
    return made.data();
}

} // extern "C"
