/*
 * Runs the photo through colour reduction, screen layout and encoding in memory, handing the
 * result of one step to the next.
 */
#include "convert/make_picture.h"

#include <array>

namespace tesspic {

std::vector<std::uint8_t> make_picture_file(const RgbImage& image, PaletteChoice palette,
                                            Dither dither, Fit fit, OutputKind kind) {
    const FourColourPicture four = make_four_colour(image, palette, dither, fit);
    std::array<std::uint8_t, 4> registers;
    std::array<std::uint32_t, 4> rgb;
    for (int i = 0; i < 4; ++i) {
        // The four colours are needed twice: as palette register values for the screen and as RGB
        // for the encoder.
        registers[i] = register_value_of(four.colours[i]);
        rgb[i] = cga_colours[four.colours[i]];
    }
    const ScreenImage screen = screen_image_from_pixels(four.pixels.data(), registers);
    return encode_file(kind, screen, rgb);
}

} // namespace tesspic
