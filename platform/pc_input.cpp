// BIOS keyboard, DOS console and mouse driver services as pc.h gives them
// to programs.  Every read is an input poll: the host gets its turn after
// it, learning whether the read found something.
#include "platform/keyboard/keyboard.h"
#include "platform/mouse/mouse.h"
#include "platform/pc.h"

namespace pc {

void idle_poll() {
    machine().poll(false);
}

bool bios_read_key(KeyPress& key) {
    Machine& m = machine();
    const bool found = m.keyboard().read(key);
    m.poll(found);
    return found;
}

KeyPress bios_wait_key() {
    Machine& m = machine();
    KeyPress key;
    while (!m.keyboard().read(key))
        m.poll(false);
    m.poll(true);
    return key;
}

bool dos_direct_console_input(std::uint8_t& character) {
    Machine& m = machine();
    const bool found = m.keyboard().console_read(character);
    m.poll(found);
    return found;
}

std::uint8_t dos_console_input_wait() {
    Machine& m = machine();
    std::uint8_t character = 0;
    while (!m.keyboard().console_read(character))
        m.poll(false);
    m.poll(true);
    return character;
}

void dos_flush_type_ahead() {
    machine().keyboard().console_flush();
}

int mouse_reset(int* button_count) {
    return machine().mouse().reset(button_count);
}
void mouse_show() {
    machine().mouse().show();
}
void mouse_hide() {
    machine().mouse().hide();
}

void mouse_get_state(int& buttons, int& x, int& y) {
    Machine& m = machine();
    m.mouse().get_state(buttons, x, y);
    m.poll(m.mouse().last_state_changed());
}

void mouse_set_graphics_cursor(int hot_x, int hot_y, const std::uint16_t masks[32]) {
    machine().mouse().set_graphics_cursor(hot_x, hot_y, masks);
}

void mouse_set_mickey_ratio(int horizontal, int vertical) {
    machine().mouse().set_mickey_ratio(horizontal, vertical);
}

} // namespace pc
