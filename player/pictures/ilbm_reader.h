// The player's IFF ILBM reader: chooses a display mode for the picture and
// the adapter, opens the graphics kernel in it, loads the palette from the
// colour map and draws the picture straight into the screen memory.
#pragma once

#include <cstdint>
#include <string_view>

namespace player {

// Reads the ILBM file `name` (a DOS path) and shows its first drawable BODY.
// `display_mode` is set to -1 at once and stays -1 when nothing was shown
// (not an ILBM, no BODY, no mode for this adapter and height, a BODY before
// its BMHD, 0 planes, or the kernel refused the mode); the display then keeps
// the mode it had.  When the picture is shown, `display_driver` =
// `detected_adapter`, `display_mode` = the mode now open and `max_colour` =
// its highest colour number.
// Placement on the screen:
//   - rows: a taller picture than the screen is centred by dropping rows at
//     the top and the bottom; a shorter one starts at the top (on Hercules it
//     is stretched by drawing rows twice);
//   - CGA-layout modes: planes 0 and 1 make the colour numbers (plane 0 the
//     high bit; a one-plane picture reads plane 1 as zero), centred in steps
//     of 16 pixels, wider pictures lose columns at both sides;
//   - EGA/VGA: a 320-pixel picture is doubled across, any other width stands
//     at the left edge and is cut at 640;
//   - the two-colour modes of MCGA and AT&T show plane 0 in their own memory
//     layout, placed as on EGA/VGA;
//   - Hercules: pictures up to 360 pixels show two screen pixels a pixel from
//     planes 0 and 1, wider ones plane 0 one to one, centred and cut at 720.
// No colour map before the BODY leaves the palette the mode opened with.
// Returns 0, or the DOS error number of the open, seek, read or close that
// failed (the caller ends the program with it).
std::uint16_t load_iff_picture(std::string_view name, int detected_adapter,
                               std::int16_t& display_driver, std::int16_t& display_mode,
                               std::int16_t& max_colour);

} // namespace player
