// The menu bar on lines 0-10 and its pull-downs.  One MenuTable lists the
// menus, their items, shortcut keys and handlers; commands enable other
// commands by changing it (set_menu_field).  The command loop calls
// menu_step once a pass.  The table and the menu state are globals
// (`menu_table` and the rest in maker_globals.h).
#pragma once

#include <cstdint>

#include "maker/shell/input.h"

namespace maker {

using MenuHandler = void (*)();

struct MenuItem {
    std::uint16_t enabled; // 1 enabled, 0 disabled
    const char* text;
    // 0 none; below 0x100 a letter standing for Ctrl+letter; 0x100 and up
    // the KeyCode of an extended key.
    std::uint16_t hotkey;
    MenuHandler handler;
};

// Room in the table: the shipped menus fill it.
constexpr int menu_room = 3;
constexpr int menu_item_room = 4;

struct MenuRecord {
    std::uint16_t enabled;
    const char* title;
    std::uint16_t item_count;
    MenuItem items[menu_item_room];
};

struct MenuTable {
    std::uint16_t menu_count;
    MenuRecord menus[menu_room];
};

// The table as the program starts: the start value of `menu_table`.
MenuTable shipped_menu_table();

// An item_code names a menu (high byte, from 1) and an item (low byte, from 1;
// 0 names the menu record itself).
constexpr std::uint16_t item_code(int menu_number, int item_number) {
    return static_cast<std::uint16_t>((menu_number << 8) | item_number);
}
constexpr std::uint16_t about_item = item_code(1, 1);
constexpr std::uint16_t help_item = item_code(1, 2);
constexpr std::uint16_t select_mouse_item = item_code(1, 3);
constexpr std::uint16_t load_puzzle_screen_item = item_code(2, 1);
constexpr std::uint16_t load_print_shop_item = item_code(2, 2);
constexpr std::uint16_t save_puzzle_screen_item = item_code(2, 3);
constexpr std::uint16_t quit_item = item_code(2, 4);
constexpr std::uint16_t select_image_item = item_code(3, 1);
constexpr std::uint16_t clear_puzzle_item = item_code(3, 2);

// The fields of a menu record or an item that commands read and change.
// Codes that name nothing are ignored (reading gives 0 or nullptr).
enum class MenuField { enabled, text };
// The enabled flag: 1 enabled, 0 disabled.
void set_menu_field(std::uint16_t item_code, MenuField field, std::uint16_t value);
std::uint16_t get_menu_field(std::uint16_t item_code, MenuField field);
// The text: an item's text, or a menu's title for a code with item 0.
void set_menu_text(std::uint16_t item_code, const char* text);
const char* get_menu_text(std::uint16_t item_code);

// Labels of the extended hotkeys; "~" is drawn as the HOME glyph.
struct HotkeyName {
    KeyCode key;
    const char* label;
};
extern const HotkeyName hotkey_names[];
extern const int hotkey_name_count;

// Paints the bar, lays the menus out, forgets any open pull-down, clears
// command_done and, under keyboard control, inverts the current title.
void draw_menu_bar();
// One pass of input handling; may run one handler to its end.
void menu_step();
// Makes menu `index` current and opens it as Enter would.
void select_and_open_menu(int index);

// Under keyboard control the title of current_menu shows inverted; the
// command loop inverts it again after a command ran from a pull-down.
void invert_current_title();
// From mouse control back to keyboard control, as toggle_input_mode does.
void switch_to_keyboard_control();

void open_pull_down(int index);
void close_pull_down();
void run_highlighted_item();

} // namespace maker
