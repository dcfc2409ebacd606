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

constexpr std::size_t highlight_bar_size = 4010;

template <std::size_t N> constexpr std::array<std::uint8_t, N> filled(std::uint8_t value) {
    std::array<std::uint8_t, N> bytes{};
    bytes.fill(value);
    return bytes;
}

// The whole state of the run with its start values: what start-up sets
// before the menu.  A reset is `globals = Globals{}`.
struct Globals {
    // ---- start-up state ----------------------------------------------------------
    std::int16_t detected_adapter = 0;
    std::int16_t display_driver = 1;
    std::int16_t display_mode = 1; // -1: the last picture could not be shown
    std::int16_t screen_width = 320;
    std::int16_t screen_height = 200;
    std::int16_t max_colour = 3;
    bool ega_or_vga = false;
    bool mouse_present = false;
    bool mouse_in_use = false;
    bool sound_on = true;
    std::int16_t line_height = 8;
    std::string picture_name;    // up to 28 characters
    std::string start_directory; // up to 79 characters, without drive and leading backslash

    // ---- grid and moves -----------------------------------------------------------
    std::uint8_t piece_count = 16;
    std::uint8_t columns = 4;
    std::uint8_t rows = 4;
    std::int16_t move_count = 0;

    // ---- input ------------------------------------------------------------------------
    KeyEvent key_event;
    std::uint8_t last_key = 0;
    std::int16_t mouse_buttons = 0;
    std::int16_t mouse_x = 0;
    std::int16_t mouse_y = 0;

    // All-ones image drawn with exclusive-or: the main menu, the size dialog
    // and the file menu write its width field before each draw.
    std::array<std::uint8_t, highlight_bar_size> highlight_bar{};

    // The pseudo-random generator's state.
    std::uint32_t random_seed = 0;

    // ---- main menu state kept between its actions ------------------------------------
    std::int16_t picture_list_position = 1;
    std::int16_t puzzle_list_position = 1;
    std::string puzzle_name; // up to 28 characters

    // ---- the board --------------------------------------------------------------------
    std::array<std::int16_t, max_pieces> cell_x{};
    std::array<std::int16_t, max_pieces> cell_y{};
    std::array<std::uint8_t, max_pieces> solution{};
    std::array<std::uint8_t, max_pieces> arrangement{};
    std::array<std::uint8_t, max_pieces> selection = filled<max_pieces>(no_image);
    std::int16_t cell_width = 80;
    std::int16_t cell_height = 50;
    std::uint16_t piece_image_size = 0;
    // Per game: image k is piece_images[k]; only the first `image_count` hold a
    // distinct look after the cut.
    std::vector<std::vector<std::uint8_t>> piece_images;
    int image_count = 0;
};
extern Globals globals;

// The routines use the globals by their own names.
inline auto& detected_adapter = globals.detected_adapter;
inline auto& display_driver = globals.display_driver;
inline auto& display_mode = globals.display_mode;
inline auto& screen_width = globals.screen_width;
inline auto& screen_height = globals.screen_height;
inline auto& max_colour = globals.max_colour;
inline auto& ega_or_vga = globals.ega_or_vga;
inline auto& mouse_present = globals.mouse_present;
inline auto& mouse_in_use = globals.mouse_in_use;
inline auto& sound_on = globals.sound_on;
inline auto& line_height = globals.line_height;
inline auto& picture_name = globals.picture_name;
inline auto& start_directory = globals.start_directory;
inline auto& piece_count = globals.piece_count;
inline auto& columns = globals.columns;
inline auto& rows = globals.rows;
inline auto& move_count = globals.move_count;
inline auto& key_event = globals.key_event;
inline auto& last_key = globals.last_key;
inline auto& mouse_buttons = globals.mouse_buttons;
inline auto& mouse_x = globals.mouse_x;
inline auto& mouse_y = globals.mouse_y;
inline auto& highlight_bar = globals.highlight_bar;
inline auto& random_seed = globals.random_seed;
inline auto& picture_list_position = globals.picture_list_position;
inline auto& puzzle_list_position = globals.puzzle_list_position;
inline auto& puzzle_name = globals.puzzle_name;
inline auto& cell_x = globals.cell_x;
inline auto& cell_y = globals.cell_y;
inline auto& solution = globals.solution;
inline auto& arrangement = globals.arrangement;
inline auto& selection = globals.selection;
inline auto& cell_width = globals.cell_width;
inline auto& cell_height = globals.cell_height;
inline auto& piece_image_size = globals.piece_image_size;
inline auto& piece_images = globals.piece_images;
inline auto& image_count = globals.image_count;

// Gives every global its start value (start-up calls it; unit tests call
// it to begin from a known state).
inline void reset_globals() {
    globals = Globals{};
}

} // namespace player
