/*
 * Covers the whole picture with one of ten two-colour tiles that the user picks in a dialog. The
 * window record and its button table drive run_dialog, whose result is the chosen button's value:
 * 0 to 9 serves at once as the pattern's number, its shape's offset from pattern_swatch and its
 * place in the grid. The buttons have no text; the window's decoration callback draws the swatches
 * into them.
 */
#include "maker/functions/clear_patterns.h"

#include "maker/shell/commands.h"
#include "maker/shell/input.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "maker/shell/shapes.h"

namespace maker {

namespace {

const ButtonRecord pattern_buttons[] = {
    {.column = 5, .row = 5, .width = 3, .height = 1, .text = "", .value = 0, .framed = 1},
    {.column = 9, .row = 5, .width = 3, .height = 1, .text = "", .value = 1, .framed = 1},
    {.column = 13, .row = 5, .width = 3, .height = 1, .text = "", .value = 2, .framed = 1},
    {.column = 17, .row = 5, .width = 3, .height = 1, .text = "", .value = 3, .framed = 1},
    {.column = 21, .row = 5, .width = 3, .height = 1, .text = "", .value = 4, .framed = 1},
    {.column = 5, .row = 8, .width = 3, .height = 1, .text = "", .value = 5, .framed = 1},
    {.column = 9, .row = 8, .width = 3, .height = 1, .text = "", .value = 6, .framed = 1},
    {.column = 13, .row = 8, .width = 3, .height = 1, .text = "", .value = 7, .framed = 1},
    {.column = 17, .row = 8, .width = 3, .height = 1, .text = "", .value = 8, .framed = 1},
    {.column = 21, .row = 8, .width = 3, .height = 1, .text = "", .value = 9, .framed = 1},
    {.column = 11,
     .row = 10,
     .width = 8,
     .height = 1,
     .text = " Cancel",
     .value = pattern_cancel_value,
     .framed = 1},
};

constexpr int tile_bytes = 4; // 16 pixels
constexpr int tile_lines = 8;

} // namespace

const WindowRecord pattern_window = {.x = 9,
                                     .y = 55,
                                     .width = 31,
                                     .height = 12,
                                     .text = " Select the pattern you wish" MAKER_NEW_LINE
                                             " to clear the puzzle to:",
                                     .decoration = pattern_decoration,
                                     .button_count = 11,
                                     .buttons = pattern_buttons};

// Two rows of five swatches; x counts bytes and y lines. Pattern 7 lands at x = 9 + 13 + 8 * 2 =
// 38 and y = 55 + 53 = 108.
void pattern_decoration(const WindowRecord& window) {
    hide_pointer();
    for (int p = pattern_count - 1; p >= 0; --p) {
        const int x = window.x + 13 + 8 * (p % 5);
        const int y = window.y + (p < 5 ? 29 : 53);
        // The all-white tile would vanish on the white window: its swatch
        // has a border.
        draw_shape(std::uint16_t(x), std::uint16_t(y),
                   p == pattern_count - 1 ? white_pattern_swatch : pattern_swatch + p);
    }
    show_pointer();
}

void paint_pattern(int pattern) {
    for (int line = 0; line < screen_lines; line += tile_lines) {
        for (int column = 0; column < screen_bytes_per_line; column += tile_bytes) {
            draw_shape(std::uint16_t(column), std::uint16_t(line), pattern_swatch + pattern);
        }
    }
    // This copies whatever is on the screen, so the pointer has to be hidden by the caller.
    copy_screen_to_picture();
}

void clear_puzzle_command() {
    const std::uint16_t value = run_dialog(pattern_window, true);
    restore_window_area();
    // Cancel's value, 10, equals pattern_count, so this one test separates it from patterns 0 to
    // 9.
    if (value >= pattern_count)
        return;
    hide_pointer();
    paint_pattern(value);
    // The tiles have covered the menu bar. It goes back only after paint_pattern has copied the
    // screen, or it would become part of the picture.
    draw_menu_bar();
    show_pointer();
}

} // namespace maker
