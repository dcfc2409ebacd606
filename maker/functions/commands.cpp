// The picture commands of the maker's menu.
#include "maker/shell/commands.h"

namespace maker {

void load_puzzle_screen_command() {}
void load_print_shop_command() {}
void save_puzzle_screen_command() {}
void select_image_command() {}
void clear_puzzle_command() {}

} // namespace maker
