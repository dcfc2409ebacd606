// From the desktop's keys to the emulated keyboard's set-1 scan codes.
//
// Keys are placed by position (SDL scancodes) except the character keys of
// the typing block, which follow the user's layout: the key that types 'z'
// on the desktop sends the code of the US key that types 'z', whatever its
// place.  The emulated BIOS then translates with its US table, so the
// program sees the character the user meant.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>

#include "host/common/scan_code.h"

namespace host {

// The code of the US key at this position; nothing for keys the PC lacks.
std::optional<ScanCode> scan_code_at(SDL_Scancode position);

// The US key whose unshifted character is `character` (a-z, 0-9 and
// ` - = [ ] \ ; ' , . /); nothing for any other character.
std::optional<ScanCode> scan_code_typing(SDL_Keycode character);

// What a key press sends: the layout's character where it is one the US
// typing block has unshifted, else the key's position.
std::optional<ScanCode> scan_code_for(const SDL_Keysym& key);

} // namespace host
