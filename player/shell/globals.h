// Every global of the player, in one place.  The DOS program kept these in
// its data segment for the whole run; the flows read and change them
// directly and pass them to the lower layers as arguments.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace player {

// Largest grid: 16 x 10.
constexpr int max_pieces = 160;
// `selection` and the block move's scratch arrays use this for "none".
constexpr std::uint8_t no_image = 0xFF;

// Text maxima of the length-counted texts.
constexpr std::size_t max_name_length = 28;
constexpr std::size_t max_directory_length = 79;

// ---- key event ------------------------------------------------------------
enum KeyKind : std::uint8_t { no_key = 0, character_key = 1, extended_key = 2 };

struct KeyEvent {
    std::uint8_t kind = no_key;
    std::uint8_t character = 0; // 0 for extended keys
    std::uint8_t scan = 0;
};

// Characters and scan codes the player acts on.
constexpr std::uint8_t key_backspace = 8, key_tab = 9, key_enter = 13, key_esc = 27, key_space = 32;
constexpr std::uint8_t scan_home = 71, scan_up = 72, scan_pgup = 73, scan_left = 75,
                       scan_right = 77, scan_end = 79, scan_down = 80, scan_pgdn = 81,
                       scan_f10 = 68;

// ---- start-up state ----------------------------------------------------------
extern std::int16_t detected_adapter;
extern std::int16_t display_driver;
extern std::int16_t display_mode; // -1: the last picture could not be shown
extern std::int16_t screen_width;
extern std::int16_t screen_height;
extern std::int16_t max_colour;
extern bool ega_or_vga;
extern bool mouse_present;
extern bool mouse_in_use;
extern bool sound_on;
extern std::int16_t line_height;
extern std::string picture_name;    // up to 28 characters
extern std::string start_directory; // up to 79 characters, without drive and leading backslash

// ---- grid and moves -----------------------------------------------------------
extern std::uint8_t piece_count;
extern std::uint8_t columns;
extern std::uint8_t rows;
extern std::int16_t move_count;

// ---- input ------------------------------------------------------------------------
extern KeyEvent key_event;
extern std::uint8_t last_key;
extern std::int16_t mouse_buttons;
extern std::int16_t mouse_x;
extern std::int16_t mouse_y;

// All-ones image drawn with exclusive-or: the main menu, the size dialog
// and the file menu write its width field before each draw.
constexpr std::size_t highlight_bar_size = 4010;
extern std::array<std::uint8_t, highlight_bar_size> highlight_bar;

// The pseudo-random generator's state.
extern std::uint32_t random_seed;

// ---- main menu state kept between its actions ------------------------------------
extern std::int16_t picture_list_position;
extern std::int16_t puzzle_list_position;
extern std::string puzzle_name; // up to 28 characters

// ---- the board --------------------------------------------------------------------
extern std::array<std::int16_t, max_pieces> cell_x;
extern std::array<std::int16_t, max_pieces> cell_y;
extern std::array<std::uint8_t, max_pieces> solution;
extern std::array<std::uint8_t, max_pieces> arrangement;
extern std::array<std::uint8_t, max_pieces> selection;
extern std::int16_t cell_width;
extern std::int16_t cell_height;
extern std::uint16_t piece_image_size;
// Per game: image k is piece_images[k]; only the first `image_count` hold a
// distinct look after the cut.
extern std::vector<std::vector<std::uint8_t>> piece_images;
extern int image_count;

// Gives every global its start value (what start-up sets before the menu;
// unit tests call it to begin from a known state).
void reset_globals();

} // namespace player
