/*
 * Checks how SDL keys become set-1 scan codes, first by position alone and then by position
 * together with the character the layout types. Position lookups are compared with a table of
 * known codes, then swept over SDL's whole scancode range for clashes. The layout tests build key
 * events by hand, so they need no window or keyboard. A code counts as the pair of its byte and
 * its extended flag, and a position without a code gives an empty optional.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "host/window/key_map.h"

using host::scan_code_at;
using host::scan_code_for;
using host::ScanCode;

namespace {

// Fields not set here, such as the modifiers, are zero, so a key is described by its position and
// character alone.
SDL_Keysym key(SDL_Scancode position, SDL_Keycode character) {
    SDL_Keysym sym{};
    sym.scancode = position;
    sym.sym = character;
    return sym;
}

} // namespace

// The extended flag is part of what is checked: keypad 8 and the Up arrow both have 0x48, and only
// the flag tells them apart.
TEST(KeyMap, KeysTheProgramsUseHaveTheirSetOneCodes) {
    struct Case {
        SDL_Scancode position;
        ScanCode code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01, false}},    {SDL_SCANCODE_RETURN, {0x1C, false}},
        {SDL_SCANCODE_BACKSPACE, {0x0E, false}}, {SDL_SCANCODE_TAB, {0x0F, false}},
        {SDL_SCANCODE_SPACE, {0x39, false}},     {SDL_SCANCODE_F1, {0x3B, false}},
        {SDL_SCANCODE_F10, {0x44, false}},       {SDL_SCANCODE_F11, {0x57, false}},
        {SDL_SCANCODE_F12, {0x58, false}},       {SDL_SCANCODE_LSHIFT, {0x2A, false}},
        {SDL_SCANCODE_RSHIFT, {0x36, false}},    {SDL_SCANCODE_LCTRL, {0x1D, false}},
        {SDL_SCANCODE_LALT, {0x38, false}},      {SDL_SCANCODE_KP_8, {0x48, false}},
        {SDL_SCANCODE_KP_ENTER, {0x1C, true}},   {SDL_SCANCODE_RCTRL, {0x1D, true}},
        {SDL_SCANCODE_RALT, {0x38, true}},       {SDL_SCANCODE_UP, {0x48, true}},
        {SDL_SCANCODE_DOWN, {0x50, true}},       {SDL_SCANCODE_LEFT, {0x4B, true}},
        {SDL_SCANCODE_RIGHT, {0x4D, true}},      {SDL_SCANCODE_HOME, {0x47, true}},
        {SDL_SCANCODE_END, {0x4F, true}},        {SDL_SCANCODE_PAGEUP, {0x49, true}},
        {SDL_SCANCODE_PAGEDOWN, {0x51, true}},   {SDL_SCANCODE_INSERT, {0x52, true}},
        {SDL_SCANCODE_DELETE, {0x53, true}},     {SDL_SCANCODE_KP_DIVIDE, {0x35, true}},
    };
    for (const Case& c : cases) {
        // The optional must hold a code before the next line dereferences it.
        ASSERT_TRUE(scan_code_at(c.position)) << SDL_GetScancodeName(c.position);
        EXPECT_EQ(*scan_code_at(c.position), c.code) << SDL_GetScancodeName(c.position);
    }
    EXPECT_FALSE(scan_code_at(SDL_SCANCODE_F13));
    EXPECT_FALSE(scan_code_at(SDL_SCANCODE_AUDIOPLAY));
}

TEST(KeyMap, NoTwoPositionsShareACode) {
    // The one exception: the ISO '#' key sits where the US '\' is.
    std::map<std::pair<int, bool>, SDL_Scancode> seen;
    // The sweep includes numbers SDL gives no key; those without a code are passed over.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        auto position = static_cast<SDL_Scancode>(s);
        std::optional<ScanCode> code = scan_code_at(position);
        if (!code || position == SDL_SCANCODE_NONUSHASH)
            continue;
        // emplace keeps the entry already there, so on a clash it->second is the earlier position
        // and the message can name both keys.
        auto [it, fresh] = seen.emplace(std::make_pair(code->code, code->extended), position);
        EXPECT_TRUE(fresh) << SDL_GetScancodeName(position) << " and "
                           << SDL_GetScancodeName(it->second);
        // Bit 7 marks a key release in set 1, so a press code has to stay below 0x80.
        EXPECT_LT(code->code, 0x80) << SDL_GetScancodeName(position);
    }
}

TEST(KeyMap, CharacterKeysFollowTheLayout) {
    struct Case {
        SDL_Keysym key;
        std::uint8_t code;
    } cases[] = {
        {key(SDL_SCANCODE_Q, 'q'), 0x10},         // US: its own place
        {key(SDL_SCANCODE_Q, 'a'), 0x1E},         // French: types 'a', so US A
        {key(SDL_SCANCODE_SEMICOLON, 'm'), 0x32}, // French M
        {key(SDL_SCANCODE_M, ','), 0x33},         // French comma
        {key(SDL_SCANCODE_Y, 'z'), 0x2C},         // German Z
        {key(SDL_SCANCODE_Z, 'y'), 0x15},         // German Y
        {key(SDL_SCANCODE_SLASH, '-'), 0x0C},     // German minus
        // Characters the US block has only shifted, or not at all, keep
        // the key's place.
        {key(SDL_SCANCODE_1, '&'), 0x02},
        {key(SDL_SCANCODE_MINUS, 0xDF), 0x0C}, // German sharp s
        // Keys outside the typing block keep their place whatever they type.
        {key(SDL_SCANCODE_KP_1, '1'), 0x4F},
        {key(SDL_SCANCODE_RETURN, '\r'), 0x1C},
        {key(SDL_SCANCODE_SPACE, ' '), 0x39},
    };
    for (const Case& c : cases) {
        std::optional<ScanCode> code = scan_code_for(c.key);
        ASSERT_TRUE(code) << SDL_GetScancodeName(c.key.scancode);
        // The character wins over the position for typing keys: position Q typing 'a' gives 0x1E,
        // the code of US A, and not Q's own 0x10.
        EXPECT_EQ(code->code, c.code)
            << SDL_GetScancodeName(c.key.scancode) << " typing " << c.key.sym;
        // None of these keys is an extended one; keypad 1 with the flag set would be End.
        EXPECT_FALSE(code->extended);
    }
}
