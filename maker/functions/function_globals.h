// The state of the maker's picture commands, kept for the whole run.
#pragma once

#include <cstdint>

#include "maker/functions/file_list.h"

namespace maker {

// The library last chosen with "Load Print Shop Images".
extern char print_shop_folder[path_buffer_size]; // drive and directory, "" until chosen
extern char names_path[path_buffer_size];
extern char data_path[path_buffer_size];
extern std::uint16_t pog_format;    // 1: the data file starts with a 10-byte lead-in
extern std::uint16_t graphic_count; // name file size / 16
extern std::uint16_t page_first;    // first graphic of the page in memory

// The picker's choice within the page in memory.
extern std::uint16_t selected_slot;

// The enlarged graphic being placed.
extern std::uint16_t explode_across, explode_down;
extern std::uint16_t block_limit_x, block_limit_y; // highest byte column and line
extern std::uint16_t block_x, block_y;             // top-left corner

// Drive and directory of the last loaded puzzle screen, "" until one is.
extern char puzzle_screen_folder[path_buffer_size];

// The path buffer the file dialog fills for every command.
extern char chosen_path[path_buffer_size];

} // namespace maker
