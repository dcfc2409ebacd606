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

const ButtonRecord picker_buttons[] = {
    {1, 4, 12, 8, "", 0, 1, nullptr},
    {14, 4, 12, 8, "", 1, 1, nullptr},
    {1, 13, 12, 8, "", 2, 1, nullptr},
    {14, 13, 12, 8, "", 3, 1, nullptr},
    {28, 5, 8, 1, " Cancel", cancel_slot_value, 1, nullptr},
    {31, 8, 2, 2, "", 5, 1, previous_page_action},
    {31, 12, 2, 2, "", 6, 1, next_page_action},
};

// Each bit of the graphic becomes a two-bit pixel, inverted: ink shows
// black on white.
std::uint8_t preview_byte(unsigned nibble) {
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

WindowRecord picker_window = {1,
                              15,
                              39,
                              22,
                              " Select the graphic you want to place" MAKER_NEW_LINE
                              " on your puzzle...",
                              picker_decoration,
                              7,
                              picker_buttons};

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
    page_first = std::uint16_t(page_first - page_slots);
    read_library_page(page_first, false);
    draw_page_previews();
}

void next_page_action(std::uint16_t) {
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
        if (value < page_slots && int(page_first) + value < int(graphic_count)) {
            selected_slot = value;
            break;
        }
        // An empty slot: the same page again.
    }
    if (!choose_size_and_colours())
        return;
    build_and_place_block();
    hide_pointer();
    draw_menu_bar();
    show_pointer();
    set_menu_field(save_puzzle_screen_item, MenuField::enabled, 1);
}

} // namespace maker
