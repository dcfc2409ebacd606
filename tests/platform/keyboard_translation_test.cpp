// The BIOS's US-layout translation of make codes under Shift, Ctrl and Alt,
// and the reverse table hosts use to type characters.
#include <gtest/gtest.h>

#include "platform/keyboard/us_layout.h"

namespace {

using pc::ShiftState;

// Runs bios_translate over a table of make codes and shift states, then uses it to check
// key_for_character by typing each printable character back. A row holds the character and scan
// code to be stored; character 0 marks a key known by its scan code alone, and for -1 the scan is
// not compared. The shift state is passed with each call, so rows do not depend on their order.
struct Case {
    const char* what;
    std::uint8_t make;
    bool extended;
    ShiftState shifts;
    int character, scan; // -1: the key stores nothing
};

constexpr ShiftState none{}, shift{true, false, false}, ctrl{false, true, false},
    alt{false, false, true};

// Some keys change their scan code under a shift: F1 is 0x3B alone, 0x54 with Shift and 0x5E with
// Ctrl. The extended flag matters too: 0x48 with Shift is '8' on the keypad but stays a cursor key
// on the grey block.
const Case cases[] = {
    {"a", 0x1E, false, none, 'a', 0x1E},
    {"Shift+a", 0x1E, false, shift, 'A', 0x1E},
    {"Ctrl+a", 0x1E, false, ctrl, 1, 0x1E},
    {"Ctrl+z", 0x2C, false, ctrl, 26, 0x2C},
    {"Alt+a", 0x1E, false, alt, 0, 0x1E},
    {"Alt beats Ctrl", 0x1E, false, {false, true, true}, 0, 0x1E},
    {"1", 0x02, false, none, '1', 0x02},
    {"Shift+1", 0x02, false, shift, '!', 0x02},
    {"Alt+1", 0x02, false, alt, 0, 0x78},
    {"Ctrl+2", 0x03, false, ctrl, 0, 0x03},
    {"Shift+'", 0x28, false, shift, '"', 0x28},
    {"Enter", 0x1C, false, none, 0x0D, 0x1C},
    {"Ctrl+Enter", 0x1C, false, ctrl, 0x0A, 0x1C},
    {"Esc", 0x01, false, none, 0x1B, 0x01},
    {"Ctrl+Backspace", 0x0E, false, ctrl, 0x7F, 0x0E},
    {"Shift+Tab", 0x0F, false, shift, 0, 0x0F},
    {"F1", 0x3B, false, none, 0, 0x3B},
    {"Shift+F1", 0x3B, false, shift, 0, 0x54},
    {"Ctrl+F1", 0x3B, false, ctrl, 0, 0x5E},
    {"Alt+F10", 0x44, false, alt, 0, 0x71},
    {"F12", 0x58, false, none, 0, 0x86},
    {"Ctrl+F11", 0x57, false, ctrl, 0, 0x89},
    {"grey Up", 0x48, true, none, 0, 0x48},
    {"grey Up with Shift stays a cursor key", 0x48, true, shift, 0, 0x48},
    {"keypad 8 with Shift", 0x48, false, shift, '8', 0x48},
    {"Ctrl+grey Left", 0x4B, true, ctrl, 0, 0x73},
    {"Ctrl+PgDn", 0x51, true, ctrl, 0, 0x76},
    {"keypad minus", 0x4A, false, none, '-', 0x4A},
    {"keypad Enter", 0x1C, true, none, 0x0D, 0x1C},
    {"keypad slash", 0x35, true, none, '/', 0x35},
    {"Shift alone", 0x2A, false, none, -1, 0},
    {"a break code", 0x9E, false, none, -1, 0},
    {"Caps Lock", 0x3A, false, none, -1, 0},
    {"keypad 5 without Num Lock", 0x4C, false, none, -1, 0},
};

TEST(KeyboardTranslation, BiosTable) {
    for (const Case& c : cases) {
        const auto key = pc::bios_translate(c.make, c.extended, c.shifts);
        if (c.character < 0) {
            EXPECT_FALSE(key.has_value()) << c.what;
            continue;
        }
        // Stops the test here, because the lines below dereference the result.
        ASSERT_TRUE(key.has_value()) << c.what;
        EXPECT_EQ(key->character, c.character) << c.what;
        EXPECT_EQ(key->scan, c.scan) << c.what;
    }
}

TEST(KeyboardTranslation, EveryPrintableCharacterHasAKeyThatTypesIt) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        const auto key = pc::key_for_character(static_cast<char>(c));
        ASSERT_TRUE(key.has_value()) << c;
        // Only Shift is passed back, so no printable character may need Ctrl or Alt. 'A', for
        // example, must come back as 0x1E with Shift.
        const auto typed =
            pc::bios_translate(key->scan, false, ShiftState{key->shift, false, false});
        ASSERT_TRUE(typed.has_value()) << c;
        EXPECT_EQ(typed->character, c);
    }
    EXPECT_FALSE(pc::key_for_character('\t').has_value());
    // Refused although Ctrl+Backspace produces 0x7F in the table above.
    EXPECT_FALSE(pc::key_for_character('\x7F').has_value());
}

} // namespace
