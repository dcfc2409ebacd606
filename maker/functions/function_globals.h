// The picture commands' names for their part of the program's globals
// (maker/shell/maker_globals.h holds them with their start values).
#pragma once

#include "maker/shell/maker_globals.h"

namespace maker {

// The library last chosen with "Load Print Shop Images".
inline auto& print_shop_folder = globals.print_shop_folder;
inline auto& names_path = globals.names_path;
inline auto& data_path = globals.data_path;
inline auto& pog_format = globals.pog_format;
inline auto& graphic_count = globals.graphic_count;
inline auto& page_first = globals.page_first;

// The picker's choice within the page in memory.
inline auto& selected_slot = globals.selected_slot;

// The enlarged graphic being placed.
inline auto& explode_across = globals.explode_across;
inline auto& explode_down = globals.explode_down;
inline auto& block_limit_x = globals.block_limit_x;
inline auto& block_limit_y = globals.block_limit_y;
inline auto& block_x = globals.block_x;
inline auto& block_y = globals.block_y;

inline auto& puzzle_screen_folder = globals.puzzle_screen_folder;
inline auto& chosen_path = globals.chosen_path;

} // namespace maker
