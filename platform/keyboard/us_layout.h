// The US keyboard layout in both directions: what the BIOS keyboard
// interrupt makes of a set-1 scan code under the shift keys, and which key a
// printable character is typed with (for hosts that turn text into keys).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine_types.h"

namespace pc {

// Set-1 make codes of the keys the BIOS treats as shift keys.
namespace scan {
constexpr std::uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, ctrl = 0x1D,
                       left_shift = 0x2A, right_shift = 0x36, alt = 0x38, space = 0x39,
                       caps_lock = 0x3A, f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F,
                       f6 = 0x40, f7 = 0x41, f8 = 0x42, f9 = 0x43, f10 = 0x44, num_lock = 0x45,
                       scroll_lock = 0x46, home = 0x47, up = 0x48, page_up = 0x49, left = 0x4B,
                       right = 0x4D, end = 0x4F, down = 0x50, page_down = 0x51, insert = 0x52,
                       del = 0x53, f11 = 0x57, f12 = 0x58;
}

struct ShiftState {
    bool shift = false, ctrl = false, alt = false;
};

// The (character, scan) pair the BIOS stores for a make code, or nothing
// for keys that store none (shift keys, unassigned combinations).
// `extended` is the 0xE0 prefix of the grey keys; those never give the
// keypad's digits.
std::optional<KeyPress> bios_translate(std::uint8_t make_code, bool extended, ShiftState shifts);

// The unshifted key that types `character` (0x20-0x7E) and whether Shift is
// needed.
struct CharacterKey {
    std::uint8_t scan;
    bool shift;
};
std::optional<CharacterKey> key_for_character(char character);

} // namespace pc
