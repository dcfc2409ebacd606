/*
 * Translates between set-1 scan codes and characters by indexing two tables with the make code.
 * Going forward, bios_translate picks a helper by code range and extended flag, and the helper
 * resolves the shift state into a pair or nothing. Going backward, key_for_character searches the
 * same tables, so an edit to them affects both directions. No state is kept; the caller supplies
 * the shift keys.
 */
#include "platform/keyboard/us_layout.h"

namespace pc {
namespace {

// Characters of the main block by make code 0x00-0x39, unshifted and with
// Shift.  0 = the key stores no character in that state.
constexpr char normal_chars[] = "\0\x1b"
                                "1234567890-="
                                "\x08\t"
                                "qwertyuiop[]"
                                "\r\0"
                                "asdfghjkl;'`"
                                "\0\\"
                                "zxcvbnm,./"
                                "\0*\0 ";
// Tab is 0 here although it is a live key: main_block answers Shift+Tab before it reads this
// table.
constexpr char shifted_chars[] = "\0\x1b"
                                 "!@#$%^&*()_+"
                                 "\x08\0"
                                 "QWERTYUIOP{}"
                                 "\r\0"
                                 "ASDFGHJKL:\"~"
                                 "\0|"
                                 "ZXCVBNM<>?"
                                 "\0*\0 ";
constexpr int main_block_end = 0x3A;
// The extra one is the literal's closing NUL. A character dropped from a table would shift every
// later key by one code, so the build stops instead.
static_assert(sizeof(normal_chars) == main_block_end + 1);
static_assert(sizeof(shifted_chars) == main_block_end + 1);

// Keypad 7 8 9 - 4 5 6 + 1 2 3 0 . (make codes 0x47-0x53): what Shift types
// with Num Lock off, and the codes Ctrl gives.
constexpr char keypad_digits[] = "789-456+1230.";
// Indexed by code - 0x47, like the digits: Ctrl+Up is 0x48, index 1, giving 0x8D.
constexpr std::uint8_t keypad_ctrl_codes[] = {0x77, 0x8D, 0x84, 0x8E, 0x73, 0x8F, 0x74,
                                              0x90, 0x75, 0x91, 0x76, 0x92, 0x93};

KeyPress key(std::uint8_t character, std::uint8_t scan_code) {
    return KeyPress{character, scan_code};
}
KeyPress extended_key(std::uint8_t scan_code) {
    return KeyPress{0, scan_code};
}

bool is_letter(char c) {
    return c >= 'a' && c <= 'z';
}

// Works from the unshifted character, and main_block tests Ctrl before Shift, so Ctrl+Shift+6
// gives the same 0x1E as Ctrl+6.
std::optional<KeyPress> ctrl_main_block(std::uint8_t code) {
    const char c = normal_chars[code];
    if (is_letter(c))
        return key(static_cast<std::uint8_t>(c - 'a' + 1), code);
    switch (c) {
    case '[':
        return key(0x1B, code);
    case '\\':
        return key(0x1C, code);
    case ']':
        return key(0x1D, code);
    case '6':
        return key(0x1E, code);
    case '-':
        return key(0x1F, code);
    case '2':
        return extended_key(0x03);
    case ' ':
        return key(' ', code);
    case '\r':
        return key(0x0A, code);
    case '\x08':
        return key(0x7F, code);
    case '\x1b':
        return key(0x1B, code);
    case '\t':
        return extended_key(0x94);
    case '*':
        return extended_key(0x96);
    default:
        return std::nullopt;
    }
}

std::optional<KeyPress> alt_main_block(std::uint8_t code) {
    // The digit row moves to 0x78-0x83: Alt+1 is 0x02 + 0x76 = 0x78.
    if (code >= 0x02 && code <= 0x0D)
        return extended_key(static_cast<std::uint8_t>(code + 0x76));
    if (code == scan::space)
        return key(' ', code);
    if (code == scan::tab)
        return extended_key(0xA5);
    if (normal_chars[code] == 0)
        return std::nullopt;
    return extended_key(code);
}

std::optional<KeyPress> main_block(std::uint8_t code, ShiftState s) {
    if (normal_chars[code] == 0)
        return std::nullopt; // shift keys
    // Alt outranks Ctrl and Ctrl outranks Shift when several are held; the function keys and the
    // keypad keep the same order.
    if (s.alt)
        return alt_main_block(code);
    if (s.ctrl)
        return ctrl_main_block(code);
    if (s.shift) {
        if (code == scan::tab)
            return extended_key(scan::tab);
        return key(static_cast<std::uint8_t>(shifted_chars[code]), code);
    }
    return key(static_cast<std::uint8_t>(normal_chars[code]), code);
}

std::optional<KeyPress> function_key(std::uint8_t code, ShiftState s) {
    // F1-F10 move by fixed offsets per shift state; F11/F12 have their own.
    if (code >= scan::f1 && code <= scan::f10) {
        // F1 (0x3B) gives 0x54 with Shift, 0x5E with Ctrl and 0x68 with Alt.
        const int offset = s.alt ? 0x2D : s.ctrl ? 0x23 : s.shift ? 0x19 : 0;
        return extended_key(static_cast<std::uint8_t>(code + offset));
    }
    // Any code other than F11 counts as F12 here, so bios_translate must let only function keys
    // through.
    const int base = code == scan::f11 ? 0x85 : 0x86;
    const int offset = s.alt ? 6 : s.ctrl ? 4 : s.shift ? 2 : 0;
    return extended_key(static_cast<std::uint8_t>(base + offset));
}

std::optional<KeyPress> keypad(std::uint8_t code, bool extended, ShiftState s) {
    // Stays within 0-12 only because bios_translate sends codes 0x47-0x53 here; both keypad tables
    // rely on it.
    const int index = code - scan::home;
    const bool minus = code == 0x4A, plus = code == 0x4E;
    if (extended && (minus || plus || code == 0x4C))
        return std::nullopt;
    if (s.alt) {
        if (extended)
            return extended_key(static_cast<std::uint8_t>(code + 0x50));
        if (minus || plus)
            return extended_key(code);
        return std::nullopt; // Alt + keypad digits compose codes: not modelled
    }
    if (s.ctrl)
        return extended_key(keypad_ctrl_codes[index]);
    if (minus)
        return key('-', code);
    if (plus)
        return key('+', code);
    // Minus and plus have returned by now, so Shift yields a digit or the point: 0x48 types '8'.
    // The grey arrows skip this and stay extended.
    if (s.shift && !extended)
        return key(static_cast<std::uint8_t>(keypad_digits[index]), code);
    if (code == 0x4C)
        return std::nullopt;
    return extended_key(code);
}

std::optional<KeyPress> grey_key(std::uint8_t code, ShiftState s) {
    if (code == scan::enter) { // keypad Enter
        if (s.alt)
            return extended_key(0xA6);
        return key(s.ctrl ? 0x0A : 0x0D, code);
    }
    if (code == 0x35) { // keypad /
        if (s.alt)
            return extended_key(0xA4);
        if (s.ctrl)
            return extended_key(0x95);
        return key('/', code);
    }
    return std::nullopt;
}

} // namespace

std::optional<KeyPress> bios_translate(std::uint8_t code, bool extended, ShiftState shifts) {
    if (code >= 0x80)
        return std::nullopt; // break codes store nothing
    // Tested before the extended flag because keypad and grey cursor keys share these codes;
    // keypad() tells them apart.
    if (code >= scan::home && code <= scan::del)
        return keypad(code, extended, shifts);
    // An extended code must not reach the main block: with Ctrl, 0xE0 0x35 gives 0x95, while plain
    // 0x35 stores nothing.
    if (extended)
        return grey_key(code, shifts);
    if (code < main_block_end)
        return main_block(code, shifts);
    if ((code >= scan::f1 && code <= scan::f10) || code == scan::f11 || code == scan::f12)
        return function_key(code, shifts);
    return std::nullopt;
}

std::optional<CharacterKey> key_for_character(char character) {
    if (character < 0x20 || character > 0x7E)
        return std::nullopt;
    // The unshifted table is tried first at each code, so space, which both tables hold, needs no
    // Shift; 'A' gives 0x1E with Shift.
    for (int code = 1; code < main_block_end; ++code) {
        if (code == 0x37)
            continue; // keypad * : the main block's Shift+8 types it
        if (normal_chars[code] == character)
            return CharacterKey{static_cast<std::uint8_t>(code), false};
        if (shifted_chars[code] == character)
            return CharacterKey{static_cast<std::uint8_t>(code), true};
    }
    return std::nullopt;
}

} // namespace pc
