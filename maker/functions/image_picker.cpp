/*
 * Lets the user page through a graphics library four at a time, pick one and carry it on to
 * sizing, colouring and placement. The page in view lies in picture_buffer, and page_first is the
 * library index of its first graphic. The page buttons' actions move page_first, reread the page
 * and redraw the previews. The graphic count taken by the first read bounds both the paging and
 * the choice, so that read must come before the dialog.
 */
#include "maker/functions/image_picker.h"

#include "maker/functions/function_globals.h"
#include "maker/functions/library_reader.h"
#include "maker/functions/stamping.h"
#include "maker/shell/commands.h"
#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "maker/shell/shapes.h"

namespace maker {

namespace {

// The first value past the slots 0 to 3, so it can never be taken for a graphic.
constexpr std::uint16_t cancel_slot_value = 4;

struct PreviewPosition {
    std::uint16_t x; // byte column
    std::uint16_t y; // line
};
constexpr PreviewPosition preview_positions[page_slots] = {{6, 49}, {32, 49}, {6, 121}, {32, 121}};

void picker_decoration(const WindowRecord&) {
    draw_page_previews();
    hide_pointer();
    draw_shape(64, 77, page_up_button);
    draw_shape(64, 109, page_down_button);
    show_pointer();
}

// The first four values are the slot numbers within the page. The paging values 5 and 6 fail the
// slot test in select_image_command, so they cannot select anything.
const ButtonRecord picker_buttons[] = {
    {.column = 1, .row = 4, .width = 12, .height = 8, .text = "", .value = 0, .framed = 1},
    {.column = 14, .row = 4, .width = 12, .height = 8, .text = "", .value = 1, .framed = 1},
    {.column = 1, .row = 13, .width = 12, .height = 8, .text = "", .value = 2, .framed = 1},
    {.column = 14, .row = 13, .width = 12, .height = 8, .text = "", .value = 3, .framed = 1},
    {.column = 28,
     .row = 5,
     .width = 8,
     .height = 1,
     .text = " Cancel",
     .value = cancel_slot_value,
     .framed = 1},
    {.column = 31,
     .row = 8,
     .width = 2,
     .height = 2,
     .text = "",
     .value = 5,
     .framed = 1,
     .action = previous_page_action},
    {.column = 31,
     .row = 12,
     .width = 2,
     .height = 2,
     .text = "",
     .value = 6,
     .framed = 1,
     .action = next_page_action},
};

// Each bit of the graphic becomes a two-bit pixel, inverted: ink shows
// black on white.
std::uint8_t preview_byte(unsigned nibble) {
    // Works from the leftmost pixel down: nibble 1010 doubles to 11001100 and is inverted to
    // 00110011, so 0x0A gives 0x33.
    std::uint8_t doubled = 0;
    for (int bit = 3; bit >= 0; --bit)
        doubled = std::uint8_t((doubled << 2) | (((nibble >> bit) & 1) * 3));
    return std::uint8_t(~doubled);
}

// Name bytes the font cannot show in one cell (control codes, the wide
// HOME and CTRL glyphs, codes above 0x7F) are shown as blanks, so every name
// takes its 11 cells and no more.
std::uint8_t shown_name_byte(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7E ? byte : ' ';
}

} // namespace

const WindowRecord picker_window = {.x = 1,
                                    .y = 15,
                                    .width = 39,
                                    .height = 22,
                                    .text = " Select the graphic you want to place" MAKER_NEW_LINE
                                            " on your puzzle...",
                                    .decoration = picker_decoration,
                                    .button_count = 7,
                                    .buttons = picker_buttons};

void draw_preview(int slot) {
    const PreviewPosition at = preview_positions[slot];
    const std::uint8_t* name = picture_buffer + page_names_offset + slot * name_record_bytes;
    const std::uint8_t* graphic = picture_buffer + page_graphics_offset + slot * graphic_bytes;

    const std::uint16_t saved_origin_x = text_origin_x, saved_origin_y = text_origin_y;
    text_colour = 0;
    text_origin_x = at.x % 2;
    text_origin_y = at.y % 8;
    set_text_cursor(at.x / 2, at.y / 8);
    int drawn = 0;
    for (; drawn < name_text_length && name[drawn] != 0; ++drawn)
        draw_char(shown_name_byte(name[drawn]));
    // Blanks fill the rest of the 11 cells, so a short name leaves nothing of the previous page's
    // longer one.
    for (; drawn < name_text_length; ++drawn)
        draw_char(' ');
    text_origin_x = saved_origin_x;
    text_origin_y = saved_origin_y;

    std::uint8_t* screen = screen_memory();
    if (screen == nullptr)
        return;
    for (int row = 0; row < graphic_rows; ++row) {
        std::uint8_t* line = screen + line_offset_table[at.y + 9 + row] + at.x;
        for (int k = 0; k < graphic_row_bytes; ++k) {
            const std::uint8_t source = graphic[row * graphic_row_bytes + k];
            // One source byte becomes two screen bytes, high nibble on the left, so 11 bytes fill
            // 22 byte columns.
            line[2 * k] = preview_byte(source >> 4);
            line[2 * k + 1] = preview_byte(source & 0x0F);
        }
    }
}

void draw_page_previews() {
    hide_pointer();
    for (int slot = 0; slot < page_slots; ++slot)
        draw_preview(slot);
    show_pointer();
}

void previous_page_action(std::uint16_t) {
    if (page_first == 0) {
        beep(100, 100);
        return;
    }
    // page_first starts at 0 and moves only in steps of four, so past the zero test this cannot
    // wrap below zero.
    page_first = std::uint16_t(page_first - page_slots);
    read_library_page(page_first, false);
    draw_page_previews();
}

void next_page_action(std::uint16_t) {
    // With 10 graphics the pages start at 0, 4 and 8; from 8 the next would start at 12, so it
    // beeps and stays.
    if (int(page_first) + page_slots >= int(graphic_count)) {
        beep(100, 100);
        return;
    }
    page_first = std::uint16_t(page_first + page_slots);
    read_library_page(page_first, false);
    draw_page_previews();
}

void select_image_command() {
    bool first_run = true;
    page_first = 0;
    read_library_page(0, true);
    for (;;) {
        const std::uint16_t value = run_dialog(picker_window, first_run);
        first_run = false;
        restore_window_area();
        if (value == cancel_slot_value)
            return;
        // The last page may be partly filled: with 10 graphics and page_first 8, slots 0 and 1
        // pass and slots 2 and 3 are refused.
        if (value < page_slots && int(page_first) + value < int(graphic_count)) {
            selected_slot = value;
            break;
        }
        // An empty slot: the same page again.
    }
    if (!choose_size_and_colours())
        return;
    build_and_place_block();
    // Placement repaints the screen from the picture, so the menu bar has to be drawn again.
    hide_pointer();
    draw_menu_bar();
    show_pointer();
    set_menu_field(save_puzzle_screen_item, MenuField::enabled, 1);
}

} // namespace maker
