// A key as the emulated keyboard sends it: what the window's and the
// browser's key maps give for a desktop key.
#pragma once

#include <cstdint>

namespace host {

struct ScanCode {
    std::uint8_t code = 0; // set-1 make code (break = code | 0x80)
    bool extended = false; // sent behind an 0xE0 prefix
    bool operator==(const ScanCode&) const = default;
};

} // namespace host
