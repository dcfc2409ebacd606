// The maker's keyboard and mouse input: key codes from DOS console input,
// the keyboard hook of keyboard placement, the mouse state that menus and
// dialogs poll, and the pointer shapes.  The state itself (mouse_in_use,
// mouse_x, mouse_y, mouse_buttons, left_button_history, last_scan_code) is in
// maker_globals.h.
#pragma once

#include <cstdint>

namespace maker {

// A character code (0x01-0xFF), or 0x100 + the scan code of an extended key.
using KeyCode = std::uint16_t;

constexpr KeyCode no_key = 0;
constexpr KeyCode key_tab = 0x09;
constexpr KeyCode key_enter = 0x0D;
constexpr KeyCode key_esc = 0x1B;
constexpr KeyCode key_backspace = 0x08;
constexpr KeyCode key_f1 = 0x13B;
constexpr KeyCode key_f10 = 0x144;
constexpr KeyCode key_home = 0x147;
constexpr KeyCode key_up = 0x148;
constexpr KeyCode key_pgup = 0x149;
constexpr KeyCode key_left = 0x14B;
constexpr KeyCode key_right = 0x14D;
constexpr KeyCode key_end = 0x14F;
constexpr KeyCode key_down = 0x150;
constexpr KeyCode key_pgdn = 0x151;
constexpr KeyCode key_ins = 0x152;
constexpr KeyCode key_del = 0x153;
constexpr KeyCode ctrl_key(char letter) {
    return static_cast<KeyCode>((letter & 0x1F));
}

// One key, or no_key when `wait` is false and none is ready.  Keys typed
// ahead beyond the one taken are dropped.
KeyCode read_key(bool wait);

// Keyboard placement: take over the keyboard interrupt, which then only
// stores each byte of the keyboard controller in last_scan_code.
void hook_keyboard();
void unhook_keyboard();

bool detect_mouse_driver();
bool reset_mouse(); // false without a driver or when the driver reports no mouse
void read_mouse_state();

// 16 words of screen mask, then 16 of cursor mask; hot spot (0, 0).
struct PointerShape {
    std::uint16_t masks[32];
};
extern const PointerShape arrow_cursor;
extern const PointerShape hourglass_cursor;
void set_mouse_cursor(const PointerShape& shape); // under mouse control only

// The driver's hide and show, issued only under mouse control.
void hide_pointer();
void show_pointer();

} // namespace maker
