// The maker's global state: the work areas, the drawing and text state, the
// input state, the menu and dialog state, and the colour choice.  Everything here lives for the
// whole run; start-up (startup.cpp) gives each its first value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace maker {

// ---- work areas --------------------------------------------------------------
// picture_buffer, 40,960 bytes:
//   0x0000  the puzzle picture, 16 KB in screen layout
//   0x4000  the placement block (a Shape: width field, height, rows)
//   0x8000  the four graphics of the picker page, 572 bytes each
//   0x88F0  their four names, 16 bytes each
// background_buffer, 32,768 bytes:
//   0x0000  a copy of the screen (16,192 bytes) for erasing windows
//   0x4000  the area under the open pull-down, or the file dialog's list
//   whole   the draw target of the enlarged graphic
constexpr std::size_t picture_buffer_size = 40960;
constexpr std::size_t background_buffer_size = 32768;
constexpr std::size_t placement_block_offset = 0x4000;
constexpr std::size_t page_graphics_offset = 0x8000;
constexpr std::size_t page_graphics_size = 2288;
constexpr std::size_t page_names_offset = 0x88F0;
constexpr std::size_t page_names_size = 64;
constexpr std::size_t background_save_offset = 0x4000;

extern std::uint8_t picture_buffer[picture_buffer_size];
extern std::uint8_t background_buffer[background_buffer_size];

// Where plot_pixel, draw_shape, xor_shape and draw_char write.
enum class DrawTarget { screen, background };
extern DrawTarget draw_target;

// ---- text state ----------------------------------------------------------------
extern std::uint16_t text_row;        // 0-24
extern std::uint16_t text_column;     // 0-39
extern std::uint16_t text_origin_x;   // byte offset added to every cell
extern std::uint16_t text_origin_y;   // line offset added to every cell
extern std::uint16_t text_colour;     // 0-3
extern std::uint16_t text_background; // 0-3

// ---- display and speaker ---------------------------------------------------------
extern std::uint16_t retrace_port; // status port whose bit 3 is the vertical retrace
extern bool beep_enabled;

// ---- input ------------------------------------------------------------------------
extern bool mouse_in_use;
extern std::uint16_t mouse_x;             // 0-639 (the 320-pixel screen on a 640 scale)
extern std::uint16_t mouse_y;             // 0-199
extern std::uint16_t mouse_buttons;       // bit 0 left, bit 1 right
extern std::uint16_t left_button_history; // 0 up, 1 just pressed, 3 held, 2 just released
// Written by the keyboard hook at interrupt time, read by a polling loop.
extern volatile std::uint16_t last_scan_code;

// ---- menu state --------------------------------------------------------------------
constexpr int no_index = -1;
extern int current_menu;     // index of the selected title
extern int open_menu;        // index of the open pull-down, or no_index
extern int highlighted_item; // index in the open pull-down, or no_index
extern std::uint16_t current_item_code;
extern bool command_done;                                 // an item ran from a pull-down
extern std::uint16_t open_title_column, open_title_width; // to un-invert on closing

// The layout draw_menu_bar computes, per menu shown.
struct MenuLayout {
    std::uint16_t title_column = 0, title_width = 0;
    std::uint16_t left = 0, width = 0; // the pull-down's left column and width in columns
    std::uint16_t item_count = 0;      // items shown, at most 22
};
constexpr int max_menus = 10;
constexpr int max_shown_items = 22;
extern MenuLayout menu_layout[max_menus];
extern int menus_shown;

// ---- dialog state: the geometry of the last window drawn -------------------------------
using ButtonAction = void (*)(std::uint16_t value);

constexpr int max_buttons = 20;

// One button as draw_window placed it, in absolute text columns and rows.
// Its pixel box: bytes 2 * column + o to 2 * (column + width) + o (exclusive),
// lines 8 * row + q to 8 * (row + height) + q (exclusive).
struct DialogButton {
    std::uint16_t column = 0, row = 0;
    std::uint16_t width = 0, height = 0;
    const char* text = nullptr;
    std::uint16_t value = 0;
    bool framed = false;
    ButtonAction action = nullptr;
};

struct DialogState {
    std::uint16_t x = 0, y = 0;          // byte column, line (the record's)
    std::uint16_t width = 0, height = 0; // after the limits, in columns and rows
    std::uint16_t first_column = 0;      // F
    std::uint16_t byte_offset = 0;       // o: 1 when x is odd
    std::uint16_t right_limit = 0;       // L
    std::uint16_t top_row = 0;           // R
    std::uint16_t line_offset = 0;       // q
    std::uint16_t bottom_limit = 0;      // B
    int button_count = 0;
    DialogButton buttons[max_buttons];
    int highlighted_button = no_index;
};
extern DialogState dialog;

// ---- the shell's commands -----------------------------------------------------------------
// Drive letter, colon, backslash and directory at start; Quit returns there.
constexpr std::size_t path_size = 64;
extern char start_path[path_size];

// ---- the colours of a placed graphic (the picture commands' other state
// is in maker/functions/function_globals.h) ----------------------------------------------
extern std::uint16_t foreground_colour; // 0 at start
extern std::uint16_t background_colour; // 3 at start

} // namespace maker
