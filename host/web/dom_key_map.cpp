/*
 * Translates a browser key event's code string into a set-1 scan code, using one table of key
 * positions. dom_scan_at answers by position alone, while dom_scan_for lets the character that the
 * user's layout puts on a key override the position for keys of the typing block. Both return
 * nullopt for a code that is not in the table, whatever character comes with it.
 */
#include "host/web/dom_key_map.h"

#include "platform/keyboard/us_layout.h"

namespace host {
namespace {

// scan and extended identify a key only together: Enter and NumpadEnter share 0x1C and differ in
// the flag alone.
struct PositionEntry {
    std::string_view code;
    std::uint8_t scan;
    bool extended;
    bool typing; // a key of the typing block, which follows the layout
};

// The 101/102-key keyboard in set 1.  Keys with no PC XT/AT counterpart
// (media keys, F13 and up) are left out and never reach the machine.
constexpr PositionEntry position_table[] = {
    {"Escape", 0x01, false, false},
    {"Digit1", 0x02, false, true},
    {"Digit2", 0x03, false, true},
    {"Digit3", 0x04, false, true},
    {"Digit4", 0x05, false, true},
    {"Digit5", 0x06, false, true},
    {"Digit6", 0x07, false, true},
    {"Digit7", 0x08, false, true},
    {"Digit8", 0x09, false, true},
    {"Digit9", 0x0A, false, true},
    {"Digit0", 0x0B, false, true},
    {"Minus", 0x0C, false, true},
    {"Equal", 0x0D, false, true},
    {"Backspace", 0x0E, false, false},
    {"Tab", 0x0F, false, false},
    {"KeyQ", 0x10, false, true},
    {"KeyW", 0x11, false, true},
    {"KeyE", 0x12, false, true},
    {"KeyR", 0x13, false, true},
    {"KeyT", 0x14, false, true},
    {"KeyY", 0x15, false, true},
    {"KeyU", 0x16, false, true},
    {"KeyI", 0x17, false, true},
    {"KeyO", 0x18, false, true},
    {"KeyP", 0x19, false, true},
    {"BracketLeft", 0x1A, false, true},
    {"BracketRight", 0x1B, false, true},
    {"Enter", 0x1C, false, false},
    {"ControlLeft", 0x1D, false, false},
    {"KeyA", 0x1E, false, true},
    {"KeyS", 0x1F, false, true},
    {"KeyD", 0x20, false, true},
    {"KeyF", 0x21, false, true},
    {"KeyG", 0x22, false, true},
    {"KeyH", 0x23, false, true},
    {"KeyJ", 0x24, false, true},
    {"KeyK", 0x25, false, true},
    {"KeyL", 0x26, false, true},
    {"Semicolon", 0x27, false, true},
    {"Quote", 0x28, false, true},
    {"Backquote", 0x29, false, true},
    {"ShiftLeft", 0x2A, false, false},
    {"Backslash", 0x2B, false, true},
    {"KeyZ", 0x2C, false, true},
    {"KeyX", 0x2D, false, true},
    {"KeyC", 0x2E, false, true},
    {"KeyV", 0x2F, false, true},
    {"KeyB", 0x30, false, true},
    {"KeyN", 0x31, false, true},
    {"KeyM", 0x32, false, true},
    {"Comma", 0x33, false, true},
    {"Period", 0x34, false, true},
    {"Slash", 0x35, false, true},
    {"ShiftRight", 0x36, false, false},
    {"NumpadMultiply", 0x37, false, false},
    {"AltLeft", 0x38, false, false},
    {"Space", 0x39, false, false},
    {"CapsLock", 0x3A, false, false},
    {"F1", 0x3B, false, false},
    {"F2", 0x3C, false, false},
    {"F3", 0x3D, false, false},
    {"F4", 0x3E, false, false},
    {"F5", 0x3F, false, false},
    {"F6", 0x40, false, false},
    {"F7", 0x41, false, false},
    {"F8", 0x42, false, false},
    {"F9", 0x43, false, false},
    {"F10", 0x44, false, false},
    {"NumLock", 0x45, false, false},
    {"ScrollLock", 0x46, false, false},
    {"Numpad7", 0x47, false, false},
    {"Numpad8", 0x48, false, false},
    {"Numpad9", 0x49, false, false},
    {"NumpadSubtract", 0x4A, false, false},
    {"Numpad4", 0x4B, false, false},
    {"Numpad5", 0x4C, false, false},
    {"Numpad6", 0x4D, false, false},
    {"NumpadAdd", 0x4E, false, false},
    {"Numpad1", 0x4F, false, false},
    {"Numpad2", 0x50, false, false},
    {"Numpad3", 0x51, false, false},
    {"Numpad0", 0x52, false, false},
    {"NumpadDecimal", 0x53, false, false},
    {"IntlBackslash", 0x56, false, true},
    {"F11", 0x57, false, false},
    {"F12", 0x58, false, false},
    // The enhanced keyboard's duplicates of keypad and modifier keys.
    {"NumpadEnter", 0x1C, true, false},
    {"ControlRight", 0x1D, true, false},
    {"NumpadDivide", 0x35, true, false},
    {"PrintScreen", 0x37, true, false},
    {"AltRight", 0x38, true, false},
    {"Home", 0x47, true, false},
    {"ArrowUp", 0x48, true, false},
    {"PageUp", 0x49, true, false},
    {"ArrowLeft", 0x4B, true, false},
    {"ArrowRight", 0x4D, true, false},
    {"End", 0x4F, true, false},
    {"ArrowDown", 0x50, true, false},
    {"PageDown", 0x51, true, false},
    {"Insert", 0x52, true, false},
    {"Delete", 0x53, true, false},
    {"MetaLeft", 0x5B, true, false},
    {"MetaRight", 0x5C, true, false},
    {"ContextMenu", 0x5D, true, false},
};

// A linear search with an exact, case-sensitive match. The pointer refers to the constant table,
// so it stays valid for the whole run.
const PositionEntry* entry_for(std::string_view code) {
    for (const PositionEntry& entry : position_table) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

} // namespace

// Ignores the keyboard layout: "KeyQ" gives 0x10 whatever letter the key types.
std::optional<ScanCode> dom_scan_at(std::string_view code) {
    if (const PositionEntry* entry = entry_for(code))
        return ScanCode{entry->scan, entry->extended};
    return std::nullopt;
}

// Picks the key that types the same character on a US keyboard. Where the layout has 'a' on the
// key at "KeyQ", the result is 0x1E, the US A key, and not 0x10. A layout_character of 0 stands
// for no character and leaves the position in force.
std::optional<ScanCode> dom_scan_for(std::string_view code, char layout_character) {
    const PositionEntry* entry = entry_for(code);
    if (entry == nullptr)
        return std::nullopt;
    // Keys outside the typing block keep their position even when they produce a character.
    // "Numpad7" with '7' must stay 0x47, as the lookup by character would turn it into the digit
    // row's 0x08.
    if (entry->typing && layout_character != 0) {
        // Only characters the US block types without Shift: a layout that
        // puts '!' or 'é' on a key keeps that key's place.
        std::optional<pc::CharacterKey> typed = pc::key_for_character(layout_character);
        // 0x39 is the space bar, so a typing key whose layout character is a blank keeps its own
        // place. A capital letter needs Shift and therefore falls back to the position as well,
        // which means the override works only with the character the key gives unshifted.
        if (typed && !typed->shift && typed->scan != 0x39)
            return ScanCode{typed->scan, false};
    }
    // Reached when the key is not a typing key, has no character, or has one that the US layout
    // lacks or types only with Shift.
    return ScanCode{entry->scan, entry->extended};
}

} // namespace host
