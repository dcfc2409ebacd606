// Writing screen pictures: the raw screen image with its palette bytes, our
// run-length packer for the packed family, and 4- or 16-colour IFF ILBM.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tesspic {

using ScreenImage = std::array<std::uint8_t, 16384>;

// The kinds of file `make` and `convert` write, by extension.
enum class OutputKind { dab, pic, scn, dax, pak, rlb, lbm };
bool output_kind_of(const std::string& path, OutputKind& kind);

// Colour numbers (320 x 200, 0-3) into the screen layout, with the four
// palette register values in the gap (all zero = no palette).
ScreenImage screen_image_from_pixels(const std::uint8_t* pixels,
                                     const std::array<std::uint8_t, 4>& palette);
int screen_pixel(const ScreenImage& image, int x, int y);

// The packed stream (from its offset 0, without image header) that unpacks
// to exactly the 16000 shown bytes of `image`.  The markers are the two byte
// values that occur least, so single data bytes rarely need a run.
std::vector<std::uint8_t> pack_screen(const ScreenImage& image);

// The 7-byte memory-image header: 0xFD, segment B800h, offset 0, length.
std::vector<std::uint8_t> image_header(std::uint16_t length);

// A whole file of the given kind.  `rgb_colours` are the 0xRRGGBB values of
// colours 0-3, used for the ILBM colour map.
std::vector<std::uint8_t> encode_file(OutputKind kind, const ScreenImage& image,
                                      const std::array<std::uint32_t, 4>& rgb_colours);

// A 16-colour ILBM (4 planes) of any size, from colour numbers 0-15.
std::vector<std::uint8_t> encode_ilbm(int width, int height, int planes, const std::uint8_t* pixels,
                                      const std::vector<std::uint32_t>& colour_map);

} // namespace tesspic
