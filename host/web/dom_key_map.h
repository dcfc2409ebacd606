// From the browser's keys to the emulated keyboard's set-1 scan codes.
//
// Keys are placed by position (the DOM `code`, "KeyA", "ArrowUp") except the
// character keys of the typing block, which follow the user's layout: the
// key that types 'z' sends the code of the US key that types 'z'.  The page
// tells the layout's unshifted character of the key when it knows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/common/scan_code.h"

namespace host {

// The code of the US key at this position; nothing for keys the PC lacks.
std::optional<ScanCode> dom_scan_at(std::string_view code);

// What a key press sends: the layout's unshifted character (0 when not
// known) where the key is in the typing block and the US block has that
// character unshifted, else the key's position.
std::optional<ScanCode> dom_scan_for(std::string_view code, char layout_character);

} // namespace host
