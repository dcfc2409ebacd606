// The browser's keys to set-1 codes: by position, and by the layout's
// character for the keys of the typing block.
#include <gtest/gtest.h>

#include "host/web/dom_key_map.h"

namespace host {
namespace {

TEST(DomKeyMap, KeysByPositionAndByTheLayoutsCharacter) {
    struct Case {
        const char* code;
        char layout;
        std::optional<ScanCode> sent;
    };
    const Case cases[] = {
        {"KeyA", 0, ScanCode{0x1E, false}},
        {"KeyZ", 'z', ScanCode{0x2C, false}},
        // A German layout types 'z' on the US 'Y' key: the US 'Z' code.
        {"KeyY", 'z', ScanCode{0x2C, false}},
        // An AZERTY layout's 'a' on the US 'Q' key.
        {"KeyQ", 'a', ScanCode{0x1E, false}},
        // Characters the US block types only shifted keep the key's place.
        {"Digit1", '&', ScanCode{0x02, false}},
        {"Semicolon", 0, ScanCode{0x27, false}},
        // Keys outside the typing block never follow the layout.
        {"Numpad7", '7', ScanCode{0x47, false}},
        {"Space", ' ', ScanCode{0x39, false}},
        {"Enter", 0, ScanCode{0x1C, false}},
        {"NumpadEnter", 0, ScanCode{0x1C, true}},
        {"ArrowUp", 0, ScanCode{0x48, true}},
        {"ControlRight", 0, ScanCode{0x1D, true}},
        {"F10", 0, ScanCode{0x44, false}},
        {"F12", 0, ScanCode{0x58, false}},
        {"IntlBackslash", 0, ScanCode{0x56, false}},
        // Keys the PC lacks.
        {"F13", 0, std::nullopt},
        {"AudioVolumeUp", 0, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(dom_scan_for(c.code, c.layout), c.sent);
    }
    EXPECT_EQ(dom_scan_at("KeyY"), (ScanCode{0x15, false}));
}

} // namespace
} // namespace host
