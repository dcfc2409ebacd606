// Turning a photo or drawing into a four-colour 320 x 200 screen image:
// aspect-correct fit, a choice of four colours, and dithering.
#pragma once

#include <array>
#include <cstdint>

#include "convert/rgb_image.h"

namespace tesspic {

enum class PaletteChoice { cga0, cga1, automatic };
enum class Dither { none, ordered, floyd };
// pad: the whole photo, centred on colour 0; crop: the screen filled, the
// photo's overhanging sides or top and bottom cut off evenly.
enum class Fit { pad, crop };

// The 16 colours of the 200-line modes, by colour number (bit 4 of the
// palette register value is the intensity bit there).
extern const std::array<std::uint32_t, 16> cga_colours;

// Palette register value that shows CGA colour number `colour` in a 200-line mode.
std::uint8_t register_value_of(int colour);

struct FourColourPicture {
    std::array<std::uint8_t, 320 * 200> pixels{}; // colour numbers 0-3
    std::array<int, 4> colours{};                 // CGA colour numbers shown for 0-3
};

// Scales `source` to a 4:3 monitor showing 320 x 200 pixels, then maps it
// to four colours.  The automatic palette is the set, among the likeliest
// and the fixed CGA sets, whose dithered result has the least picture_error.
FourColourPicture make_four_colour(const RgbImage& source, PaletteChoice palette, Dither dither,
                                   Fit fit = Fit::pad);

// How far `picture` looks from `source` fitted the same way: the mean CIE
// Lab distance between the two seen slightly blurred (4 x 4 and 2 x 2
// pixel averages), as the eye blends a dither.  Border pixels are left out.
double picture_error(const RgbImage& source, const FourColourPicture& picture, Fit fit = Fit::pad);

} // namespace tesspic
