#include "player/shell/globals.h"

namespace player {

std::int16_t detected_adapter = 0;
std::int16_t display_driver = 1;
std::int16_t display_mode = 1;
std::int16_t screen_width = 320;
std::int16_t screen_height = 200;
std::int16_t max_colour = 3;
bool ega_or_vga = false;
bool mouse_present = false;
bool mouse_in_use = false;
bool sound_on = true;
std::int16_t line_height = 8;
std::string picture_name;
std::string start_directory;

std::uint8_t piece_count = 16;
std::uint8_t columns = 4;
std::uint8_t rows = 4;
std::int16_t move_count = 0;

KeyEvent key_event;
std::uint8_t last_key = 0;
std::int16_t mouse_buttons = 0;
std::int16_t mouse_x = 0;
std::int16_t mouse_y = 0;

std::array<std::uint8_t, highlight_bar_size> highlight_bar{};
std::uint32_t random_seed = 0;

std::int16_t picture_list_position = 1;
std::int16_t puzzle_list_position = 1;
std::string puzzle_name;

std::array<std::int16_t, max_pieces> cell_x{};
std::array<std::int16_t, max_pieces> cell_y{};
std::array<std::uint8_t, max_pieces> solution{};
std::array<std::uint8_t, max_pieces> arrangement{};
std::array<std::uint8_t, max_pieces> selection{};
std::int16_t cell_width = 80;
std::int16_t cell_height = 50;
std::uint16_t piece_image_size = 0;
std::vector<std::vector<std::uint8_t>> piece_images;
int image_count = 0;

void reset_globals() {
    detected_adapter = 0;
    display_driver = 1;
    display_mode = 1;
    screen_width = 320;
    screen_height = 200;
    max_colour = 3;
    ega_or_vga = false;
    mouse_present = false;
    mouse_in_use = false;
    sound_on = true;
    line_height = 8;
    picture_name.clear();
    start_directory.clear();
    piece_count = 16;
    columns = 4;
    rows = 4;
    move_count = 0;
    key_event = {};
    last_key = 0;
    mouse_buttons = mouse_x = mouse_y = 0;
    highlight_bar.fill(0);
    random_seed = 0;
    picture_list_position = 1;
    puzzle_list_position = 1;
    puzzle_name.clear();
    cell_x.fill(0);
    cell_y.fill(0);
    solution.fill(0);
    arrangement.fill(0);
    selection.fill(no_image);
    cell_width = 80;
    cell_height = 50;
    piece_image_size = 0;
    piece_images.clear();
    image_count = 0;
}

} // namespace player
