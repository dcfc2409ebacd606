// What `make` does after reading its picture: four colours, the screen
// layout with the palette bytes, the file of the kind asked for.  The
// browser edition's photo upload runs the same, on the browser's pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/quantize.h"
#include "convert/screen_writer.h"

namespace tesspic {

std::vector<std::uint8_t> make_picture_file(const RgbImage& image, PaletteChoice palette,
                                            Dither dither, Fit fit, OutputKind kind);

} // namespace tesspic
