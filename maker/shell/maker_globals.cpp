// The maker's global state (see maker_globals.h).  Start-up sets the values
// that matter again, so a second run in one process starts the same way.
#include "maker/shell/maker_globals.h"

namespace maker {

std::uint8_t picture_buffer[picture_buffer_size];
std::uint8_t background_buffer[background_buffer_size];
DrawTarget draw_target = DrawTarget::screen;

std::uint16_t text_row = 0;
std::uint16_t text_column = 0;
std::uint16_t text_origin_x = 0;
std::uint16_t text_origin_y = 0;
std::uint16_t text_colour = 3;
std::uint16_t text_background = 0;

std::uint16_t retrace_port = 0x3DA;
bool beep_enabled = true;

bool mouse_in_use = false;
std::uint16_t mouse_x = 0;
std::uint16_t mouse_y = 0;
std::uint16_t mouse_buttons = 0;
std::uint16_t left_button_history = 0;
volatile std::uint16_t last_scan_code = 0;

int current_menu = 0;
int open_menu = no_index;
int highlighted_item = no_index;
std::uint16_t current_item_code = 0;
bool command_done = false;
std::uint16_t open_title_column = 0, open_title_width = 0;
MenuLayout menu_layout[max_menus];
int menus_shown = 0;

DialogState dialog;

char start_path[path_size];

std::uint16_t foreground_colour = 0;
std::uint16_t background_colour = 3;

} // namespace maker
