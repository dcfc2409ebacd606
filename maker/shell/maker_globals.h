// The maker's global state: the work areas, the drawing and text state, the
// input state, the menu table and the menu and dialog state, and what the
// picture commands keep.  Everything here lives for the whole run, in one
// struct with the start values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "maker/functions/file_list.h"
#include "maker/shell/menu.h"
#include "platform/pc.h"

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

// Where plot_pixel, draw_shape, xor_shape and draw_char write.
enum class DrawTarget { screen, background };

// Where drawing goes and where text is written: what a device error's box
// takes over and gives back.
struct TextState {
    DrawTarget draw_target = DrawTarget::screen;
    std::uint16_t row = 0;        // 0-24
    std::uint16_t column = 0;     // 0-39
    std::uint16_t origin_x = 0;   // byte offset added to every cell
    std::uint16_t origin_y = 0;   // line offset added to every cell
    std::uint16_t colour = 3;     // 0-3
    std::uint16_t background = 0; // 0-3
};

// ---- menu state ----------------------------------------------------------------
constexpr int no_index = -1;

// The layout draw_menu_bar computes, per menu shown.
struct MenuLayout {
    std::uint16_t title_column = 0, title_width = 0;
    std::uint16_t left = 0, width = 0; // the pull-down's left column and width in columns
    std::uint16_t item_count = 0;      // items shown, at most 22
};
constexpr int max_menus = 10;
constexpr int max_shown_items = 22;

// ---- dialog state: the geometry of the last window drawn ----------------------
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

// Drive letter, colon, backslash and directory at start; Quit returns there.
constexpr std::size_t path_size = 64;

// Two lines of show_message_box behind the error icon's four columns, a new
// line between them.
constexpr std::size_t message_icon_room = 4;
constexpr std::size_t message_line_length = 28; // the longest line shown whole
constexpr std::size_t message_text_size = 2 * (message_icon_room + message_line_length) + 2;

// ---- the file dialog's state -------------------------------------------------
struct FileDialogState {
    FileEntry file_list[file_list_capacity] = {};
    ListView view;
    bool list_focus = false;
    int highlighted = no_index; // the highlighted button
    std::string current_directory;
    // A message in the name field stays until the next key, even while the
    // list, which shows its entry's name there, has the focus.
    bool field_holds_message = false;
    char make_dir_name[name_field_length + 1] = {};
    char typed_name[name_field_length + 1] = {};
};

// ---- the globals --------------------------------------------------------------
// Every global of the program with its start value.  A reset is
// `globals = Globals{}`; start-up does it first, then sets what it reads
// from the machine (the start path, the first enabled menu).
struct Globals {
    std::uint8_t picture_buffer[picture_buffer_size] = {};
    std::uint8_t background_buffer[background_buffer_size] = {};

    TextState text;

    // display and speaker
    std::uint16_t retrace_port = 0x3DA; // status port whose bit 3 is the vertical retrace
    bool beep_enabled = true;

    // input
    bool mouse_in_use = false;
    std::uint16_t mouse_x = 0;             // 0-639 (the 320-pixel screen on a 640 scale)
    std::uint16_t mouse_y = 0;             // 0-199
    std::uint16_t mouse_buttons = 0;       // bit 0 left, bit 1 right
    std::uint16_t left_button_history = 0; // 0 up, 1 just pressed, 3 held, 2 just released
    // Written by the keyboard hook at interrupt time, read by a polling loop.
    volatile std::uint16_t last_scan_code = 0;
    bool keyboard_hooked = false;
    pc::InterruptHandler previous_keyboard_handler = nullptr; // given back on unhooking

    // menu
    MenuTable menu_table = shipped_menu_table();
    int current_menu = 0;            // index of the selected title
    int open_menu = no_index;        // index of the open pull-down, or no_index
    int highlighted_item = no_index; // index in the open pull-down, or no_index
    std::uint16_t current_item_code = 0;
    bool command_done = false;                                 // an item ran from a pull-down
    std::uint16_t open_title_column = 0, open_title_width = 0; // to un-invert on closing
    MenuLayout menu_layout[max_menus] = {};
    int menus_shown = 0;

    DialogState dialog;
    // Set by busy_decoration: run_dialog returns straight after drawing.
    bool end_dialog_after_drawing = false;
    char message_text[message_text_size] = {}; // the text of message_window

    char start_path[path_size] = {};
    bool handling_critical_error = false;
    // Set when the error box repainted the desktop over the picture; the
    // command loop shows the picture again once the command has ended.
    bool picture_covered = false;

    // ---- the picture commands (names in maker/functions/function_globals.h)
    // The colours of a placed graphic.
    std::uint16_t foreground_colour = 0;
    std::uint16_t background_colour = 3;

    // The library last chosen with "Load Print Shop Images".
    char print_shop_folder[path_buffer_size] = {}; // drive and directory, "" until chosen
    char names_path[path_buffer_size] = {};
    char data_path[path_buffer_size] = {};
    std::uint16_t pog_format = 0;    // 1: the data file starts with a 10-byte lead-in
    std::uint16_t graphic_count = 0; // name file size / 16
    std::uint16_t page_first = 0;    // first graphic of the page in memory

    // The picker's choice within the page in memory.
    std::uint16_t selected_slot = 0;

    // The enlarged graphic being placed.
    std::uint16_t explode_across = 1, explode_down = 1;
    std::uint16_t block_limit_x = 0, block_limit_y = 0; // highest byte column and line
    std::uint16_t block_x = 0, block_y = 0;             // top-left corner

    // Drive and directory of the last loaded puzzle screen, "" until one is.
    char puzzle_screen_folder[path_buffer_size] = {};

    // The path buffer the file dialog fills for every command.
    char chosen_path[path_buffer_size] = {};
    FileDialogState file_dialog;
    // The reason of a failed load or save that has only a DOS error number.
    char dos_error_reason[14] = "DOS Error 00.";
};
extern Globals globals;

inline void reset_globals() {
    globals = Globals{};
}

// The routines use the globals by their own names.
inline auto& picture_buffer = globals.picture_buffer;
inline auto& background_buffer = globals.background_buffer;
inline auto& draw_target = globals.text.draw_target;
inline auto& text_row = globals.text.row;
inline auto& text_column = globals.text.column;
inline auto& text_origin_x = globals.text.origin_x;
inline auto& text_origin_y = globals.text.origin_y;
inline auto& text_colour = globals.text.colour;
inline auto& text_background = globals.text.background;
inline auto& retrace_port = globals.retrace_port;
inline auto& beep_enabled = globals.beep_enabled;
inline auto& mouse_in_use = globals.mouse_in_use;
inline auto& mouse_x = globals.mouse_x;
inline auto& mouse_y = globals.mouse_y;
inline auto& mouse_buttons = globals.mouse_buttons;
inline auto& left_button_history = globals.left_button_history;
inline auto& last_scan_code = globals.last_scan_code;
inline auto& current_menu = globals.current_menu;
inline auto& open_menu = globals.open_menu;
inline auto& highlighted_item = globals.highlighted_item;
inline auto& current_item_code = globals.current_item_code;
inline auto& command_done = globals.command_done;
inline auto& open_title_column = globals.open_title_column;
inline auto& open_title_width = globals.open_title_width;
inline auto& menu_table = globals.menu_table;
inline auto& menu_layout = globals.menu_layout;
inline auto& menus_shown = globals.menus_shown;
inline auto& dialog = globals.dialog;
inline auto& start_path = globals.start_path;
inline auto& foreground_colour = globals.foreground_colour;
inline auto& background_colour = globals.background_colour;

} // namespace maker
