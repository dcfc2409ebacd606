#include "maker/functions/clear_patterns.h"

#include "maker/shell/commands.h"
#include "maker/shell/input.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "maker/shell/shapes.h"

namespace maker {

namespace {

const ButtonRecord pattern_buttons[] = {
    {5, 5, 3, 1, "", 0, 1, nullptr},
    {9, 5, 3, 1, "", 1, 1, nullptr},
    {13, 5, 3, 1, "", 2, 1, nullptr},
    {17, 5, 3, 1, "", 3, 1, nullptr},
    {21, 5, 3, 1, "", 4, 1, nullptr},
    {5, 8, 3, 1, "", 5, 1, nullptr},
    {9, 8, 3, 1, "", 6, 1, nullptr},
    {13, 8, 3, 1, "", 7, 1, nullptr},
    {17, 8, 3, 1, "", 8, 1, nullptr},
    {21, 8, 3, 1, "", 9, 1, nullptr},
    {11, 10, 8, 1, " Cancel", pattern_cancel_value, 1, nullptr},
};

constexpr int tile_bytes = 4; // 16 pixels
constexpr int tile_lines = 8;

} // namespace

WindowRecord pattern_window = {9,
                               55,
                               31,
                               12,
                               " Select the pattern you wish" MAKER_NEW_LINE
                               " to clear the puzzle to:",
                               pattern_decoration,
                               11,
                               pattern_buttons};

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
    copy_screen_to_picture();
}

void clear_puzzle_command() {
    const std::uint16_t value = run_dialog(pattern_window, true);
    restore_window_area();
    if (value >= pattern_count)
        return;
    hide_pointer();
    paint_pattern(value);
    draw_menu_bar();
    show_pointer();
}

} // namespace maker
