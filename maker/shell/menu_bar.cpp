// The menu bar and its pull-downs under keyboard and mouse, the shortcut
// keys, and the switch between keyboard and mouse control.
#include <algorithm>
#include <cstring>

#include "maker/shell/commands.h"
#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "platform/pc.h"

namespace maker {

namespace {

// Turns the keyboard's keys or the left mouse button into menu actions, one pass per menu_step
// call. draw_menu_bar has to run first, because it fills menu_layout and menus_shown, which the
// hit tests, drawing and highlighting read. An item chosen in a pull-down goes through
// run_highlighted_item, which closes the box before it calls the handler; a shortcut calls its
// handler straight from hotkey_search. Titles and items are highlighted by inverting pixels, so a
// second inversion of the same area removes the highlight, and an unpaired one leaves it wrong.
constexpr std::uint16_t last_title_column = 39;
constexpr int pull_down_top = menu_bar_lines; // line 11
// The blink of a menu title when its shortcut is typed: a fixed busy loop
// on the original machine, about a tenth of a second.
constexpr unsigned shortcut_blink_ms = 100;

// Hotkeys from 0x100 up are the KeyCodes of extended keys; below are letters.
bool is_extended_hotkey(std::uint16_t hotkey) {
    return hotkey >= 0x100;
}

MenuRecord& menu_record(int index) {
    return menu_table.menus[index];
}

int shown_item_count(int index) {
    const int count = menu_record(index).item_count;
    return count > max_shown_items ? max_shown_items : count;
}

// Just the value 1 counts as enabled; other values behave as disabled. The index is not checked,
// so callers pass an item that exists.
bool item_enabled(int menu, int item) {
    return menu_record(menu).items[item].enabled == 1;
}

void invert_title(std::uint16_t column, std::uint16_t width) {
    hide_pointer();
    invert_rect(column, width, 0, 10);
    show_pointer();
}

void invert_menu_title(int index) {
    invert_title(menu_layout[index].title_column, menu_layout[index].title_width);
}

void invert_item(int item) {
    const MenuLayout& layout = menu_layout[open_menu];
    hide_pointer();
    // The band leaves the box's outer columns alone and starts one line above the text: item 2
    // starts at 12 + 16 = 28, while draw_pull_down_items puts its text at 5 + 8 * 3 = 29.
    invert_rect(static_cast<std::uint16_t>(layout.left + 1),
                static_cast<std::uint16_t>(layout.width - 2),
                static_cast<std::uint16_t>(12 + 8 * item), 9);
    show_pointer();
}

// Moves the highlight by inverting the old item back and then inverting the new one; no_index just
// removes it. A pull-down must be open, as invert_item looks up its layout through open_menu.
void set_item_highlight(int item) {
    if (highlighted_item != no_index)
        invert_item(highlighted_item);
    highlighted_item = item;
    if (item != no_index)
        invert_item(item);
}

// Draws a title or an item text from the cursor, skipping what would pass
// column 39 (the cursor then moves one column on).
void draw_menu_text(const char* text) {
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        if (text_column >= last_title_column) {
            ++text_column;
            return;
        }
        draw_char(static_cast<std::uint8_t>(*p));
    }
}

// Paints one pixel span of the pull-down box on the screen.
void paint_span(std::uint8_t* line, unsigned first_pixel, unsigned last_pixel, unsigned colour) {
    // A byte holds four pixels of two bits, the leftmost in the top bits: pixel 5 is in byte 1
    // under mask 0x30. Both ends of the span are included, and pixels from 320 on are dropped.
    static constexpr std::uint8_t masks[4] = {0xC0, 0x30, 0x0C, 0x03};
    for (unsigned x = first_pixel; x <= last_pixel && x < 320; ++x) {
        std::uint8_t& byte = line[x / 4];
        byte =
            static_cast<std::uint8_t>((byte & ~masks[x % 4]) | (fill_byte(colour) & masks[x % 4]));
    }
}

// Stores left, width and line count as three words, low byte first, then the rows at two bytes per
// text column. The largest box, 40 columns by 8 * 23 = 184 lines, takes 6 + 80 * 184 = 14,726
// bytes, which fits the 16,384 after background_save_offset.
void save_pull_down_area(std::uint16_t left, std::uint16_t width, std::uint16_t lines) {
    const std::uint8_t* screen = screen_memory();
    std::uint8_t* save = background_buffer + background_save_offset;
    const std::uint16_t header[3] = {left, width, lines};
    for (int k = 0; k < 3; ++k) {
        save[2 * k] = static_cast<std::uint8_t>(header[k] & 0xFF);
        save[2 * k + 1] = static_cast<std::uint8_t>(header[k] >> 8);
    }
    save += 6;
    for (int m = 0; m < lines; ++m) {
        std::memcpy(save, screen + line_offset_table[pull_down_top + m] + 2 * left, 2u * width);
        save += 2 * width;
    }
}

void restore_pull_down_area() {
    std::uint8_t* screen = screen_memory();
    const std::uint8_t* save = background_buffer + background_save_offset;
    auto word = [save](int k) {
        return static_cast<std::uint16_t>(save[2 * k] | (save[2 * k + 1] << 8));
    };
    // The geometry comes from the saved header and not from menu_layout, so the pixels go back to
    // where they were taken from. Both functions must agree on this format.
    const std::uint16_t left = word(0), width = word(1), lines = word(2);
    save += 6;
    for (int m = 0; m < lines && pull_down_top + m < screen_lines; ++m) {
        std::memcpy(screen + line_offset_table[pull_down_top + m] + 2 * left, save, 2u * width);
        save += 2 * width;
    }
}

void paint_pull_down_box(std::uint16_t left, std::uint16_t width, int lines) {
    std::uint8_t* screen = screen_memory();
    const unsigned x0 = 8u * left;
    const unsigned w = 8u * width;
    for (int row = 0; row < lines; ++row) {
        const int y = pull_down_top + row;
        const int m = lines - row; // lines left, this one included
        std::uint8_t* line = screen + line_offset_table[y];
        if (m > 4) {
            paint_span(line, x0, x0 + 1, 0);
            paint_span(line, x0 + 2, x0 + w - 7, 3);
            paint_span(line, x0 + w - 6, x0 + w - 5, 0);
            if (y >= 13)
                paint_span(line, x0 + w - 4, x0 + w - 1, 0); // the right shadow
        } else if (m == 4) {
            paint_span(line, x0, x0 + w - 1, 0);
        } else {
            // Starting four pixels in sets the bottom shadow off to the right, matching the one at
            // the side.
            paint_span(line, x0 + 4, x0 + w - 1, 0); // the bottom shadow
        }
    }
}

void draw_hotkey(const MenuItem& item) {
    if (is_extended_hotkey(item.hotkey)) {
        // An extended key without an entry in hotkey_names is drawn as nothing, though the
        // shortcut itself still works.
        for (int k = hotkey_name_count - 1; k >= 0; --k) {
            if (hotkey_names[k].key == item.hotkey) {
                draw_menu_text(hotkey_names[k].label);
                return;
            }
        }
        return;
    }
    draw_char(0x7F); // the CTRL glyph, which reaches into the next column
    ++text_column;
    char letter = static_cast<char>(item.hotkey);
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 0x20);
    draw_char(static_cast<std::uint8_t>(letter));
}

void draw_pull_down_items(int index) {
    const MenuLayout& layout = menu_layout[index];
    const MenuRecord& menu = menu_record(index);
    text_background = 3;
    text_origin_x = 0;
    text_origin_y = 5;
    for (int j = 0; j < layout.item_count; ++j) {
        const MenuItem& item = menu.items[j];
        // Colour 2 marks a disabled item. The state is read when the box is drawn, so a later
        // change shows at the next opening.
        text_colour = item.enabled == 1 ? 0 : 2;
        set_text_cursor(static_cast<std::uint16_t>(layout.left + 1),
                        static_cast<std::uint16_t>(j + 1));
        draw_menu_text(item.text);
        // A text that ran up to the screen's edge leaves no room for a shortcut. Otherwise the
        // label starts after one blank column: "Load Print Shop Images" has 22 letters, so the
        // width is 28, the text ends at left + 22 and the label starts at left + 24.
        if (text_column < 38 && item.hotkey != 0) {
            set_text_cursor(static_cast<std::uint16_t>(layout.left + layout.width - 4), text_row);
            draw_hotkey(item);
        }
    }
    text_colour = 0;
    text_origin_y = 0;
}

// ---- keyboard ----------------------------------------------------------------

void move_down(bool may_turn);

// Up: the highlight moves up past disabled items; at the top it stays (or,
// standing on a disabled item, turns down once).
void move_up(bool may_turn) {
    for (int steps = 0; steps <= max_shown_items; ++steps) {
        if (highlighted_item == 0) {
            // Passing false lets the direction turn only once. Without that, move_up and move_down
            // would call each other endlessly in a menu whose items are all disabled.
            if (!item_enabled(open_menu, 0) && may_turn)
                move_down(false);
            return;
        }
        set_item_highlight(highlighted_item - 1);
        // The code has to follow the highlight, because item_selected and enter_key test its low
        // byte to see whether an item is chosen.
        current_item_code = item_code(open_menu + 1, highlighted_item + 1);
        if (item_enabled(open_menu, highlighted_item))
            return;
    }
}

// Mirror of move_up. In the File menu with "Save Puzzle Screen" disabled, Down from index 1 passes
// index 2 and stops on 3, leaving current_item_code at 0x0204. If the last item is disabled too,
// it turns and climbs to the nearest enabled one.
void move_down(bool may_turn) {
    const int last = menu_layout[open_menu].item_count - 1;
    for (int steps = 0; steps <= max_shown_items; ++steps) {
        if (highlighted_item >= last) {
            if (!item_enabled(open_menu, highlighted_item) && may_turn)
                move_up(false);
            return;
        }
        set_item_highlight(highlighted_item + 1);
        current_item_code = item_code(open_menu + 1, highlighted_item + 1);
        if (item_enabled(open_menu, highlighted_item))
            return;
    }
}

// Guards the arrow keys: without a highlighted item, as in an empty pull-down, move_up and
// move_down would step from index -1.
bool item_selected() {
    return open_menu != no_index && (current_item_code & 0xFF) != 0 && highlighted_item != no_index;
}

void enter_key() {
    if (open_menu != no_index) {
        if ((current_item_code & 0xFF) != 0)
            run_highlighted_item();
        return;
    }
    open_pull_down(current_menu);
    // Under keyboard control the title was already inverted, so the inversion in open_pull_down
    // turned it plain. This one makes it show as selected again.
    invert_menu_title(current_menu);
    if (menu_layout[current_menu].item_count == 0)
        return;
    set_item_highlight(0);
    current_item_code = item_code(current_menu + 1, 1);
    // Skips to the first enabled item. With "Select Image" disabled, the Functions menu opens with
    // "Clear Puzzle" highlighted and code 0x0302.
    if (!item_enabled(current_menu, 0))
        move_down(true);
}

void escape_key() {
    const bool was_open = open_menu != no_index;
    // Clearing the highlight first makes run_highlighted_item close the box without flashing or
    // running an item. The item's inverted pixels need no undoing, since the restored area covers
    // them.
    highlighted_item = no_index;
    run_highlighted_item();
    current_item_code = static_cast<std::uint16_t>(current_item_code & 0xFF00);
    // close_pull_down has inverted the title once more and left it plain, so the selection is
    // shown again here.
    if (was_open)
        invert_menu_title(current_menu);
}

// Expects the pull-down closed and the current title inverted, the state escape_key leaves;
// otherwise the first inversion would highlight the old title instead of clearing it.
void select_menu(int index) {
    invert_menu_title(current_menu);
    current_menu = index;
    invert_menu_title(current_menu);
    current_item_code = item_code(current_menu + 1, 0);
}

// The nearest enabled menu in a direction (+1 right, -1 left), or no_index.
int enabled_menu_towards(int from, int direction) {
    for (int i = from + direction; i >= 0 && i < menus_shown; i += direction)
        if (menu_record(i).enabled == 1)
            return i;
    return no_index;
}

// Left and Right move along the bar past disabled menus; an open pull-down
// closes and the new menu opens.  With no enabled menu that way the
// selection stays.
void move_along_bar(int direction) {
    const bool at_end = direction > 0 ? current_menu >= menus_shown - 1 : current_menu <= 0;
    if (at_end)
        return;
    const bool was_open = open_menu != no_index;
    if (was_open)
        escape_key();
    const int target = enabled_menu_towards(current_menu, direction);
    if (target != no_index)
        select_menu(target);
    // Runs even when no target was found: the same menu then reopens with its highlight back on
    // the first enabled item.
    if (was_open)
        enter_key();
}

// ---- shortcuts -----------------------------------------------------------------

bool hotkey_matches(std::uint16_t hotkey, KeyCode key) {
    if (hotkey == 0)
        return false;
    if (is_extended_hotkey(hotkey))
        return hotkey == key;
    // A letter is compared as its control code, and lower case is folded first: 'L' is 0x4C and
    // matches key 0x0C, and so does 'l', 0x6C.
    std::uint16_t letter = hotkey;
    if (letter >= 0x60)
        letter = static_cast<std::uint16_t>(letter - 0x20);
    return letter >= 0x40 && letter - 0x40 == key;
}

// Works only with all pull-downs closed. It searches from the last menu and item backwards, so the
// later of two equal shortcuts wins, and it covers items beyond the 22 a box can show.
// command_done stays untouched: the two inversions leave the title as it was, so nothing is left
// to repair.
void hotkey_search(KeyCode key) {
    if (open_menu != no_index)
        return;
    for (int m = menus_shown - 1; m >= 0; --m) {
        const MenuRecord& menu = menu_record(m);
        if (menu.enabled != 1)
            continue;
        for (int j = menu.item_count - 1; j >= 0; --j) {
            const MenuItem& item = menu.items[j];
            if (item.enabled != 1 || !hotkey_matches(item.hotkey, key))
                continue;
            invert_menu_title(m);
            pc::delay(shortcut_blink_ms);
            invert_menu_title(m);
            text_origin_x = 0;
            text_origin_y = 0;
            item.handler();
            return;
        }
    }
}

void keyboard_key(KeyCode key) {
    switch (key) {
    case key_esc:
        escape_key();
        break;
    case key_enter:
        enter_key();
        break;
    case key_up:
        if (item_selected())
            move_up(true);
        break;
    case key_down:
        if (item_selected())
            move_down(true);
        break;
    case key_right:
        move_along_bar(+1);
        break;
    case key_left:
        move_along_bar(-1);
        break;
    default:
        hotkey_search(key);
        break;
    }
}

// ---- mouse -----------------------------------------------------------------------

int bar_hit_test() {
    if (mouse_y > 10)
        return no_index;
    // The mouse runs to 639 across 40 text columns, so 16 units make one column: 200 / 16 gives
    // column 12.
    const unsigned column = mouse_x / 16u;
    for (int i = menus_shown - 1; i >= 0; --i) {
        const MenuLayout& layout = menu_layout[i];
        // The right end is included, so neighbouring titles share a column. " File " covers 3 to 9
        // and " Functions " starts at 9; searching from the right gives column 9 to " Functions ".
        if (layout.title_column <= column &&
            column <= unsigned(layout.title_column) + layout.title_width)
            return menu_record(i).enabled == 1 ? i : no_index;
    }
    return no_index;
}

// Follows the pointer while the button is down: another enabled title switches pull-downs, an
// enabled item is highlighted, and elsewhere the highlight goes away, so that releasing there just
// closes the box.
void mouse_held() {
    if (open_menu == no_index)
        return;
    if (mouse_y <= 10) {
        const int hit = bar_hit_test();
        if (hit == open_menu) {
            set_item_highlight(no_index);
            return;
        }
        if (hit != no_index) {
            close_pull_down();
            open_pull_down(hit);
            return;
        }
    }
    const MenuLayout& layout = menu_layout[open_menu];
    const unsigned column = mouse_x / 16u;
    const unsigned k = layout.item_count;
    if (column < layout.left || column + 2 > unsigned(layout.left) + layout.width ||
        mouse_y > 8 * (k + 1) + 4 || mouse_y <= 12) {
        set_item_highlight(no_index);
        return;
    }
    const int item = (mouse_y - 13) / 8;
    // This runs on each pass while the button is held; without the early return the item would
    // flicker under a still pointer.
    if (item == highlighted_item)
        return;
    set_item_highlight(no_index);
    if (item_enabled(open_menu, item))
        set_item_highlight(item);
}

void mouse_step() {
    switch (left_button_history) {
    case 1: {
        const int hit = bar_hit_test();
        if (hit == no_index)
            break;
        // There is room for one saved area only, so the open box must be put back before another
        // one is saved over it.
        if (open_menu != no_index)
            close_pull_down();
        open_pull_down(hit);
        break;
    }
    case 2:
        // Releasing away from an enabled item also comes here, and the box then closes without
        // running anything.
        run_highlighted_item();
        break;
    case 3:
        mouse_held();
        break;
    default:
        break;
    }
}

} // namespace

// ---- the bar ----------------------------------------------------------------------

void draw_menu_bar() {
    std::uint8_t* screen = screen_memory();
    if (screen == nullptr)
        return;
    hide_pointer();
    for (int y = 0; y < menu_bar_lines; ++y)
        std::memset(screen + line_offset_table[y], y < 10 ? 0xFF : 0x00, screen_bytes_per_line);
    set_corner_pixels();

    menus_shown = menu_table.menu_count > max_menus ? max_menus : menu_table.menu_count;
    open_menu = no_index;
    highlighted_item = no_index;
    command_done = false;
    if (menus_shown == 0) {
        show_pointer();
        return;
    }

    text_origin_x = 0;
    text_origin_y = 1;
    set_text_cursor(0, 0);
    text_background = 3;
    for (int i = 0; i < menus_shown; ++i) {
        MenuLayout& layout = menu_layout[i];
        // Positions come from the cursor as the titles are drawn. " ? ", " File " and " Functions
        // " start at columns 0, 3 and 9 with widths 3, 6 and 11.
        layout.title_column = text_column;
        text_colour = menu_record(i).enabled == 1 ? 0 : 2;
        draw_menu_text(menu_record(i).title);
        layout.title_width = static_cast<std::uint16_t>(text_column - layout.title_column);
        // The bar is full: later menus are dropped from menus_shown, which also takes them out of
        // reach of arrows, mouse and shortcuts.
        if (text_column >= last_title_column) {
            menus_shown = i + 1;
            break;
        }
    }
    text_colour = 0;
    text_origin_y = 0;
    set_text_cursor(0, 0);

    for (int i = 0; i < menus_shown; ++i) {
        MenuLayout& layout = menu_layout[i];
        const MenuRecord& menu = menu_record(i);
        layout.item_count = static_cast<std::uint16_t>(shown_item_count(i));
        std::size_t longest = 0;
        for (int j = 0; j < layout.item_count; ++j)
            if (menu.items[j].text != nullptr)
                longest = std::max(longest, std::strlen(menu.items[j].text));
        layout.width = static_cast<std::uint16_t>(longest + 6);
        layout.left = layout.title_column;
        // Slides the box left until it fits the 40 columns: a width of 28 under a title at column
        // 20 gives left = 12. A box that is too wide even at column 0 is cut to 40.
        while (layout.left + layout.width > 40 && layout.left > 0)
            --layout.left;
        if (layout.left + layout.width > 40)
            layout.width = 40;
    }

    // Only keyboard control has a selected title, so under the mouse the bar stays plain.
    if (!mouse_in_use && current_menu >= 0 && current_menu < menus_shown)
        invert_menu_title(current_menu);
    show_pointer();
}

void open_pull_down(int index) {
    if (index < 0 || index >= menus_shown)
        return;
    open_menu = index;
    hide_pointer();
    open_title_column = menu_layout[index].title_column;
    open_title_width = menu_layout[index].title_width;
    invert_rect(open_title_column, open_title_width, 0, 10);

    const MenuLayout& layout = menu_layout[index];
    const int lines = 8 * (layout.item_count + 1);
    save_pull_down_area(layout.left, layout.width, static_cast<std::uint16_t>(lines));
    paint_pull_down_box(layout.left, layout.width, lines);
    draw_pull_down_items(index);
    show_pointer();
    highlighted_item = no_index;
}

// Puts back the screen but leaves open_menu and highlighted_item set; the caller must clear them
// or open another pull-down right after.
void close_pull_down() {
    hide_pointer();
    invert_rect(open_title_column, open_title_width, 0, 10);
    restore_pull_down_area();
    show_pointer();
}

void run_highlighted_item() {
    if (open_menu == no_index)
        return;
    const int menu = open_menu;
    const int item = highlighted_item;
    if (item != no_index) {
        // Each round inverts twice and so ends highlighted as it began; the single inversion after
        // the loop takes the highlight off.
        for (int flash = 0; flash < 6; ++flash) {
            invert_item(item);
            wait_retrace();
            invert_item(item);
            wait_retrace();
        }
        invert_item(item);
    }
    close_pull_down();
    // With nothing highlighted, item is -1 and the low byte becomes 0, so the code names just the
    // menu. The state is cleared before the handler runs, so a handler that draws or uses the
    // menus finds them closed.
    current_item_code = item_code(menu + 1, item + 1);
    open_menu = no_index;
    highlighted_item = no_index;
    // A disabled item is never run, even when it ended up highlighted
    // because every item of its menu is disabled.
    if (item == no_index || !item_enabled(menu, item))
        return;
    command_done = true;
    text_origin_x = 0;
    text_origin_y = 0;
    menu_record(menu).items[item].handler();
}

void menu_step() {
    // The button comes first: while its history is not 0, no key is read.
    if (left_button_history != 0) {
        mouse_step();
        return;
    }
    KeyCode key = read_key(false);
    if (key == no_key)
        return;
    // Folds lower-case letters to capitals, 0x61 to 0x41. Control codes and extended keys lie
    // outside the range and pass unchanged.
    if (key >= 0x60 && key <= 0xFF)
        key = static_cast<KeyCode>(key - 0x20);
    if (mouse_in_use)
        hotkey_search(key);
    else
        keyboard_key(key);
}

// Meant for a closed bar: the item part of the code is zeroed first, so with a pull-down still
// open enter_key returns without opening anything.
void select_and_open_menu(int index) {
    if (index < 0 || index >= menus_shown)
        return;
    if (current_menu >= 0 && current_menu < menus_shown)
        invert_menu_title(current_menu);
    current_menu = index;
    invert_menu_title(current_menu);
    current_item_code = item_code(current_menu + 1, 0);
    enter_key();
}

// ---- keyboard or mouse ----------------------------------------------------------------

namespace {

int first_enabled_menu() {
    for (int i = 0; i < menu_table.menu_count; ++i)
        if (menu_record(i).enabled == 1)
            return i;
    return 0;
}

void back_to_keyboard_control() {
    set_menu_text(select_mouse_item, "Select mouse...");
    hide_pointer();
    // Must be cleared before draw_menu_bar, which inverts the current title only under keyboard
    // control. The zeroed button history lets menu_step read keys again.
    mouse_in_use = false;
    left_button_history = 0;
    current_menu = first_enabled_menu();
    current_item_code = item_code(current_menu + 1, 0);
    draw_menu_bar();
}

} // namespace

void switch_to_keyboard_control() {
    if (mouse_in_use)
        back_to_keyboard_control();
}

void invert_current_title() {
    if (current_menu >= 0 && current_menu < menus_shown)
        invert_menu_title(current_menu);
}

void toggle_input_mode() {
    // The item is always 0x0103, whichever item ran last.
    if (mouse_in_use) {
        back_to_keyboard_control();
        return;
    }
    set_menu_text(select_mouse_item, "Select keyboard...");
    mouse_in_use = true;
    // The text and flag are already switched here, so a failed reset goes through
    // back_to_keyboard_control, which undoes both.
    if (!reset_mouse()) {
        back_to_keyboard_control();
        return;
    }
    // Redrawn after the text change because the box width depends on it: "Select keyboard..."
    // needs 18 + 6 = 24 columns, "Select mouse..." 21.
    draw_menu_bar();
    left_button_history = 0;
    pc::mouse_set_graphics_cursor(0, 0, arrow_cursor.masks);
    pc::mouse_set_mickey_ratio(16, 16);
    pc::mouse_show();
}

} // namespace maker
