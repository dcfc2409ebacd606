/*
 * Holds what the picker and the library reader share between calls, such as the page start and
 * graphic count; everything begins empty or zero except the 1 by 1 enlargement.
 */
#include "maker/functions/function_globals.h"

namespace maker {

char print_shop_folder[path_buffer_size] = "";
char names_path[path_buffer_size] = "";
char data_path[path_buffer_size] = "";
std::uint16_t pog_format = 0;
std::uint16_t graphic_count = 0;
std::uint16_t page_first = 0;

std::uint16_t selected_slot = 0;

std::uint16_t explode_across = 1, explode_down = 1;
std::uint16_t block_limit_x = 0, block_limit_y = 0;
std::uint16_t block_x = 0, block_y = 0;

char puzzle_screen_folder[path_buffer_size] = "";

char chosen_path[path_buffer_size] = "";

} // namespace maker
