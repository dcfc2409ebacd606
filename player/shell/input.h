// The player's input routines, shared by every screen: the key event, the
// mouse poll and pointer, and the waits.
#pragma once

#include <string>
#include <string_view>

#include "player/shell/globals.h"
#include "player/shell/pointer_shapes.h"

namespace player {

// Non-blocking: `key_event` gets kind 0 when no key waits, else the next key.
void read_key();

// True when the event is the one-character text `c` (kind 1, that character).
bool key_is(char c);
// Stores a one-character text into `key_event` (how screens fake a key).
void make_key(std::uint8_t character);

// Copy with only a-z changed to A-Z.
std::string upper_case(std::string_view text);
std::uint8_t upper_case(std::uint8_t character);

// Mouse driver function 3 into mouse_buttons, mouse_x, mouse_y; x halved on
// screens no wider than 320 pixels (the driver counts 0-639 there).
void poll_mouse();

// The raw driver requests (functions 1, 2, 9).
void show_pointer();
void hide_pointer();
void set_pointer(const PointerShape& shape);
// The same, only while the user works with the mouse: the usual bracket
// around screen drawing.
void hide_pointer_in_use();
void show_pointer_in_use();

// When the left button is down, polls until no button is.
void wait_button_release();

// Drops pending keys and held buttons, then waits for a key or a button,
// drawing one pseudo-random number per poll.  A button counts as Enter.
void wait_key_or_button();

} // namespace player
