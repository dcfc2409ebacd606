// The maker's menu table and the fields commands change in it.
#include "maker/shell/commands.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/menu.h"

namespace maker {

// Builds the start-up menus and gives other code access to their enabled flags and texts by item
// code. The builder returns a fresh table by value, which becomes the start value of menu_table,
// so resetting the globals also undoes each change made through the setters. The setters and
// getters work on that live table and share two lookups, which turn a code into a record pointer
// or null. Item codes are positions, so reordering menus or items here means changing the
// constants in menu.h as well.
MenuTable shipped_menu_table() {
    return {
        .menu_count = 3,
        .menus = {
            {.enabled = 1,
             .title = " ? ",
             .item_count = 3,
             .items = {{.enabled = 1, .text = "About...", .hotkey = 'A', .handler = about_command},
                       {.enabled = 1, .text = "Help...", .hotkey = key_f1, .handler = help_command},
                       {.enabled = 1,
                        .text = "Select mouse...",
                        .hotkey = 0,
                        .handler = toggle_input_mode}}},
            {.enabled = 1,
             .title = " File ",
             .item_count = 4,
             .items = {{.enabled = 1,
                        .text = "Load Puzzle Screen",
                        .hotkey = 'L',
                        .handler = load_puzzle_screen_command},
                       {.enabled = 1,
                        .text = "Load Print Shop Images",
                        .hotkey = 'G',
                        .handler = load_print_shop_command},
                       {.enabled = 0,
                        .text = "Save Puzzle Screen",
                        .hotkey = 'S',
                        .handler = save_puzzle_screen_command},
                       {.enabled = 1, .text = "Quit", .hotkey = 'Q', .handler = quit_command}}},
            {.enabled = 1,
             .title = " Functions ",
             .item_count = 2,
             .items = {{.enabled = 0,
                        .text = "Select Image",
                        .hotkey = 'I',
                        .handler = select_image_command},
                       {.enabled = 1,
                        .text = "Clear Puzzle",
                        .hotkey = 'X',
                        .handler = clear_puzzle_command}}},
        }};
}

namespace {

// The high byte counts from 1, so 0x0203 selects menus[1]; a code below 0x0100 gives menu 0 and is
// rejected.
MenuRecord* menu_of(std::uint16_t code) {
    const int menu = code >> 8;
    if (menu < 1 || menu > menu_table.menu_count)
        return nullptr;
    return &menu_table.menus[menu - 1];
}

MenuItem* item_of(std::uint16_t code) {
    MenuRecord* menu = menu_of(code);
    const int item = code & 0xFF;
    // The null test must come first, because the last test reads through menu. The bound is
    // item_count, not the array's room: menu 3 has 2 items, so 0x0303 yields null although a third
    // slot exists.
    if (menu == nullptr || item < 1 || item > menu->item_count)
        return nullptr;
    return &menu->items[item - 1];
}

} // namespace

const HotkeyName hotkey_names[] = {
    {0x13B, " F1"},  {0x13C, " F2"},   {0x13D, " F3"},     {0x13E, " F4"},
    {0x13F, " F5"},  {0x140, " F6"},   {0x141, " F7"},     {0x142, " F8"},
    {0x143, " F9"},  {key_f10, "F10"}, {key_ins, "Ins"},   {key_del, "Del"},
    {key_home, "~"}, {key_end, "End"}, {key_pgup, "Pgup"}, {key_pgdn, "Pgdn"},
};
// Counted here because the header declares the array without a size, so other files cannot apply
// sizeof to it.
const int hotkey_name_count = sizeof(hotkey_names) / sizeof(hotkey_names[0]);

void set_menu_field(std::uint16_t item_code, MenuField field, std::uint16_t value) {
    if (field != MenuField::enabled)
        return;
    // A low byte of 0 means the menu itself and has to be split off first, since item_of rejects
    // item 0.
    if ((item_code & 0xFF) == 0) {
        if (MenuRecord* menu = menu_of(item_code))
            menu->enabled = value;
    } else if (MenuItem* item = item_of(item_code)) {
        item->enabled = value;
    }
}

std::uint16_t get_menu_field(std::uint16_t item_code, MenuField field) {
    if (field != MenuField::enabled)
        return 0;
    if ((item_code & 0xFF) == 0) {
        const MenuRecord* menu = menu_of(item_code);
        return menu != nullptr ? menu->enabled : 0;
    }
    const MenuItem* item = item_of(item_code);
    // An unknown code reads the same as a disabled item.
    return item != nullptr ? item->enabled : 0;
}

// Only the pointer is stored, so the string must outlive its use in the table; a string literal
// does. A null text leaves the old one in place.
void set_menu_text(std::uint16_t item_code, const char* text) {
    if (text == nullptr)
        return;
    if ((item_code & 0xFF) == 0) {
        if (MenuRecord* menu = menu_of(item_code))
            menu->title = text;
    } else if (MenuItem* item = item_of(item_code)) {
        item->text = text;
    }
}

// Returns the table's own pointer, not a copy; callers must be ready for nullptr when the code
// names nothing.
const char* get_menu_text(std::uint16_t item_code) {
    if ((item_code & 0xFF) == 0) {
        const MenuRecord* menu = menu_of(item_code);
        return menu != nullptr ? menu->title : nullptr;
    }
    const MenuItem* item = item_of(item_code);
    return item != nullptr ? item->text : nullptr;
}

} // namespace maker
