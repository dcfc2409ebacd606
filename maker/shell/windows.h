// Windows and dialog boxes.  Every box is a constant WindowRecord; run_dialog
// draws one and lets the user choose a button by keyboard or mouse; a window
// is erased by copying its rectangle back from background_buffer.  The
// geometry of the last window drawn is `dialog` in maker_globals.h.
//
// Window text: byte 0 ends it, 0x0D starts a new row, bytes 1-4 set the text
// colour to the byte minus 1 and take no room, other bytes are characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "maker/shell/maker_globals.h"

namespace maker {

// Colour codes for window texts, to be joined to the text: colour_1 "Quit?".
#define MAKER_COLOUR_0 "\x01"
#define MAKER_COLOUR_1 "\x02"
#define MAKER_COLOUR_2 "\x03"
#define MAKER_COLOUR_3 "\x04"
#define MAKER_NEW_LINE "\x0D"

struct ButtonRecord {
    std::uint16_t column;          // relative to the window's first text column
    std::uint16_t row;             // relative to the window's top row
    std::uint16_t width;           // text columns
    std::uint16_t height;          // text rows
    const char* text;              // colour codes allowed; 0x0D returns to the button's column
    std::uint16_t value;           // returned, or handed to the action
    std::uint16_t framed;          // 1: a thin black frame; otherwise an invisible hot area
    ButtonAction action = nullptr; // or run with the value while the dialog stays open
};

struct WindowRecord;
using Decoration = void (*)(const WindowRecord& window);

// button_count: 0 none, -1 " OK ", -2 " OK " and " Cancel ", n > 0 the n
// records at `buttons` (at most 20 are taken).
constexpr std::int16_t ok_buttons = -1;
constexpr std::int16_t ok_cancel_buttons = -2;

struct WindowRecord {
    std::uint16_t x;      // byte columns (4 pixels)
    std::uint16_t y;      // lines
    std::uint16_t width;  // text columns (8 pixels)
    std::uint16_t height; // text rows (8 lines)
    const char* text;
    Decoration decoration = nullptr; // nullptr: none
    std::int16_t button_count = 0;
    const ButtonRecord* buttons = nullptr;
};

// Values of the standard buttons.
constexpr std::uint16_t ok_value = 0;
constexpr std::uint16_t cancel_value = 1;

// Draws the window and runs the dialog; the chosen button's value, or 1 for a
// window without buttons.  The window stays on the screen.  With
// save_background the screen is first copied to background_buffer.
std::uint16_t run_dialog(const WindowRecord& window, bool save_background);

// Frame, text and buttons, and the geometry in `dialog`; no input.  False,
// drawing nothing, when the first text column would pass 37 or the top row 21.
bool draw_window(const WindowRecord& window);

// Erases the last drawn window from background_buffer (pointer hidden meanwhile).
void restore_window_area();

// The button under the pointer (mouse_x, mouse_y), or no_index.
int hit_test_button();
// Inverts a button's box and the line above and below it (pointer hidden meanwhile).
void invert_button(int index);

// ---- decorations ---------------------------------------------------------------------
void logo_decoration(const WindowRecord& window);
void error_decoration(const WindowRecord& window);
// Ends run_dialog at once after drawing; the caller removes the window.
void busy_decoration(const WindowRecord& window);

// ---- the shell's message boxes -------------------------------------------------------
extern const WindowRecord io_error_window;    // "    I/O Error!"
extern const WindowRecord file_exists_window; // overwrite? " Yes" 0, " No" 1
extern const WindowRecord wait_window;        // "    Just a second..."
// The two lines of show_message_box: its text is globals.message_text, so
// it shows the last message ("" before the first); message_line_length is
// the longest line shown whole.
extern const WindowRecord message_window;

// A failure the user must see: the error icon and two lines, no buttons, so
// any key or click closes it; the screen under it comes back as it was.
// Longer lines are cut.
void show_message_box(const char* first_line, const char* second_line);

} // namespace maker
