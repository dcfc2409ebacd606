#include "player/shell/input.h"

#include "platform/pc.h"
#include "player/shell/random.h"

namespace player {

void read_key() {
    pc::KeyPress key;
    if (!pc::bios_read_key(key)) {
        key_event = {};
        return;
    }
    // The BIOS gives character 0 (0xE0 for the grey keys of an enhanced
    // keyboard) and the scan code for keys without a character.
    if (key.character == 0 || (key.character == 0xE0 && key.scan != 0))
        key_event = {extended_key, 0, key.scan};
    else
        key_event = {character_key, key.character, key.scan};
}

bool key_is(char c) {
    return key_event.kind == character_key && key_event.character == static_cast<std::uint8_t>(c);
}

void make_key(std::uint8_t character) {
    key_event = {character_key, character, 0};
}

std::uint8_t upper_case(std::uint8_t character) {
    if (character >= 'a' && character <= 'z')
        return static_cast<std::uint8_t>(character - 'a' + 'A');
    return character;
}

std::string upper_case(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(upper_case(static_cast<std::uint8_t>(c)));
    return result;
}

void poll_mouse() {
    int buttons = 0, x = 0, y = 0;
    pc::mouse_get_state(buttons, x, y);
    if (screen_width <= 320)
        x /= 2;
    mouse_buttons = static_cast<std::int16_t>(buttons);
    mouse_x = static_cast<std::int16_t>(x);
    mouse_y = static_cast<std::int16_t>(y);
}

void show_pointer() {
    pc::mouse_show();
}
void hide_pointer() {
    pc::mouse_hide();
}

void set_pointer(const PointerShape& shape) {
    pc::mouse_set_graphics_cursor(shape.hot_x, shape.hot_y, shape.masks);
}

void hide_pointer_in_use() {
    if (mouse_in_use)
        hide_pointer();
}

void show_pointer_in_use() {
    if (mouse_in_use)
        show_pointer();
}

void wait_button_release() {
    if ((mouse_buttons & 1) == 0)
        return;
    do
        poll_mouse();
    while (mouse_buttons != 0);
}

static void wait_no_button() {
    while (mouse_buttons > 0)
        poll_mouse();
}

void wait_key_or_button() {
    do
        read_key();
    while (key_event.kind != no_key);
    if (mouse_in_use)
        wait_no_button();
    do {
        random_below(2);
        read_key();
        if (mouse_in_use) {
            poll_mouse();
            if (mouse_buttons > 0)
                make_key(key_enter);
        }
    } while (key_event.kind == no_key);
    // The press that ended the wait must not reach the next screen, which
    // would take the still-held button for a click of its own.
    if (mouse_in_use)
        wait_no_button();
}

} // namespace player
