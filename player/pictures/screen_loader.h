// The player's loader of screen pictures (.PIC, .SCN, .DAB, .DAX raw;
// .PAK, .RLB packed): puts the picture into the display's screen memory in
// the mode that is open (the standard mode), converting it on Hercules.
#pragma once

#include <cstdint>
#include <string_view>

#include "picture/screen_formats.h"

namespace player {

// Palette registers 0, 1, 2 and 3 get the four values, in this order, one
// video BIOS request each (adapters without palette registers ignore them).
void set_palette_registers(std::uint8_t value0, std::uint8_t value1, std::uint8_t value2,
                           std::uint8_t value3);
void set_palette_registers(const picture::ScreenPalette& values);

// Reads the picture file `name` (a DOS path, as the file selection menu gives
// it) and shows it:
//   - an image header is skipped when the first byte is 0xFD;
//   - at most 16384 data bytes are read; where a raw file ends early the
//     screen shows colour 0;
//   - names containing ".pak" or ".rlb" are unpacked, all others are raw;
//   - raw pictures on EGA/VGA (`ega_or_vga`) set palette registers 0-3 from
//     their palette bytes, or 0x00, 0x03, 0x04, 0x07 when these are all zero;
//   - `detected_adapter` 7 (Hercules) gets the doubled-line conversion, every
//     other adapter a copy of all 16384 bytes to the CGA-layout memory.
// Returns 0, or the DOS error number of the open, seek, read or close that
// failed (the caller ends the program with it); the screen is then unchanged.
std::uint16_t load_screen_picture(std::string_view name, int detected_adapter, bool ega_or_vga);

} // namespace player
