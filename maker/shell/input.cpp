// The maker's keyboard and mouse input over DOS console input, the keyboard
// hardware interrupt and the int 33h mouse driver.
#include "maker/shell/input.h"

#include "maker/shell/maker_globals.h"
#include "platform/pc.h"

namespace maker {

namespace {

auto& keyboard_hooked = globals.keyboard_hooked;
auto& previous_keyboard_handler = globals.previous_keyboard_handler;

// Runs on every byte the keyboard controller sends while hooked: store it,
// acknowledge the keyboard, end the interrupt.  The BIOS never sees the key.
void keyboard_hook_handler() {
    last_scan_code = pc::inp(0x60);
    const std::uint8_t control = pc::inp(0x61);
    pc::outp(0x61, static_cast<std::uint8_t>(control | 0x80));
    pc::outp(0x61, control);
    pc::outp(0x20, 0x20);
}

} // namespace

KeyCode read_key(bool wait) {
    std::uint8_t character = 0;
    if (wait)
        character = pc::dos_console_input_wait();
    else if (!pc::dos_direct_console_input(character))
        return no_key;

    KeyCode key = character;
    if (character == 0) {
        // An extended key: DOS hands its scan code over as a second character.
        const std::uint8_t scan = pc::dos_console_input_wait();
        key = static_cast<KeyCode>(0x100 + scan);
    }

    // Keys typed ahead beyond this one are dropped.
    pc::dos_flush_type_ahead();
    std::uint8_t discarded = 0;
    if (pc::dos_direct_console_input(discarded) && discarded == 0)
        pc::dos_direct_console_input(discarded);
    return key;
}

void hook_keyboard() {
    if (keyboard_hooked)
        return;
    previous_keyboard_handler = pc::set_keyboard_interrupt(keyboard_hook_handler);
    keyboard_hooked = true;
}

void unhook_keyboard() {
    if (!keyboard_hooked)
        return;
    pc::set_keyboard_interrupt(previous_keyboard_handler);
    previous_keyboard_handler = nullptr;
    keyboard_hooked = false;
}

bool detect_mouse_driver() {
    const pc::FarPointer vector = pc::get_interrupt_vector(0x33);
    if (vector.is_null())
        return false;
    return pc::read_far_byte(vector) != 0xCF; // an interrupt return: no driver behind it
}

bool reset_mouse() {
    if (!detect_mouse_driver())
        return false;
    return pc::mouse_reset() != 0;
}

void read_mouse_state() {
    int buttons = 0, x = 0, y = 0;
    pc::mouse_get_state(buttons, x, y);
    mouse_x = static_cast<std::uint16_t>(x);
    mouse_y = static_cast<std::uint16_t>(y);
    mouse_buttons = static_cast<std::uint16_t>(buttons);
    left_button_history =
        static_cast<std::uint16_t>(((left_button_history * 2) + (mouse_buttons & 1)) & 3);
}

// clang-format off
// A white-outlined black arrow, 8 pixels wide and 11 rows high.
const PointerShape arrow_cursor = {{
    // screen mask
    0x0FFF, 0x03FF, 0x00FF, 0x003F, 0x000F, 0x0003, 0x0000, 0x000F,
    0x0C03, 0x3C03, 0xFF03, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    // cursor mask
    0xF000, 0xCC00, 0xC300, 0xC0C0, 0xC030, 0xC00C, 0xC03F, 0xCC30,
    0xF30C, 0xC30C, 0x00FC, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
}};

// A white-outlined hourglass filling 8 x 16.
const PointerShape hourglass_cursor = {{
    // screen mask
    0x0000, 0x0000, 0x0000, 0xC003, 0xC003, 0xF00F, 0xF00F, 0xFC3F,
    0xFC3F, 0xF00F, 0xF00F, 0xC003, 0xC003, 0x0000, 0x0000, 0x0000,
    // cursor mask
    0xFFFF, 0xC003, 0xC003, 0x300C, 0x300C, 0x0C30, 0x0C30, 0x03C0,
    0x03C0, 0x0C30, 0x0C30, 0x300C, 0x300C, 0xC003, 0xC003, 0xFFFF,
}};
// clang-format on

void set_mouse_cursor(const PointerShape& shape) {
    if (!mouse_in_use)
        return;
    pc::mouse_hide();
    pc::mouse_set_graphics_cursor(0, 0, shape.masks);
    pc::mouse_show();
}

void hide_pointer() {
    if (mouse_in_use)
        pc::mouse_hide();
}

void show_pointer() {
    if (mouse_in_use)
        pc::mouse_show();
}

} // namespace maker
