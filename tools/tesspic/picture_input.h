// Every picture the toolkit reads, as `make` takes it: PNG and JPEG photos,
// IFF ILBM pictures and the screen pictures, as RGB with square pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "picture/screen_formats.h"
#include "tools/tesspic/image_io.h"

namespace tesspic {

// A packed picture carries no palette: the player shows it with the
// registers of its standard mode (the CGA's bright colour set 1).
constexpr picture::ScreenPalette packed_picture_palette = {0x00, 0x13, 0x15, 0x17};

// What the player shows a screen picture with on a VGA: its own palette
// bytes, the substitute when they are all zero, the standard mode's colours
// for packed pictures (they carry none).
std::array<std::uint32_t, 4> shown_colours(const picture::ScreenPicture& pic, bool packed);

// Reads `path` ("-" for standard input).  A file that is damaged or ends
// before its picture does is refused, with the reason in `error`.  Screen
// pictures come out 1600 x 1200 (each pixel 5 x 6, as a 4:3 monitor shows
// 320 x 200); an ILBM's pixels are widened or heightened by its aspect.
bool read_any_picture(const std::string& path, RgbImage& image, std::string& error,
                      int min_width = 0, int min_height = 0);

} // namespace tesspic
