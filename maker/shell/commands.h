// The maker's menu handlers: no arguments, no result.  The menu table of the
// menu bar names them; the shell's own live in maker/shell, the picture
// commands in maker/functions.
#pragma once

namespace maker {

// Shell commands.
void about_command();
void help_command();
void quit_command();
void toggle_input_mode();

// Picture commands.
void load_puzzle_screen_command();
void load_print_shop_command();
void save_puzzle_screen_command();
void select_image_command();
void clear_puzzle_command();

} // namespace maker
