// Teletype output of whole lines, as a DOS program's Writeln reaches it.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "platform/display/display_state.h"
#include "platform/display/font8x8.h"

namespace pc {
namespace {

// Writes lines at the cursor kept in the display state and reads text rows back. In a text mode it
// stores character and attribute pairs in the adapter's text memory and scrolls; in a graphics
// mode it draws glyphs pixel by pixel. Both ways end by calling touch on the state.
constexpr int columns = 80, rows = 25;

void scroll_up(std::uint8_t* memory) {
    // The regions overlap by 23 rows, so this must be memmove, not memcpy.
    std::memmove(memory, memory + columns * 2, (rows - 1) * columns * 2);
    std::uint8_t* last = memory + (rows - 1) * columns * 2;
    for (int i = 0; i < columns; ++i) {
        last[i * 2] = ' ';
        last[i * 2 + 1] = 0x07;
    }
}

} // namespace

void Display::text_write_line(const std::string& line) {
    host_.trace("text " + line);
    State& s = *state_;
    if (!text_mode()) {
        // In a graphics mode the BIOS draws the characters into the picture,
        // in the highest colour on colour 0.  It does not scroll: past the
        // last character row the line overwrites that row.
        int text_rows = mode_.height / 8, text_columns = mode_.width / 8;
        // The row may lie below this mode's last one, for instance 40 from a 350-line mode (43
        // rows) when a 200-line mode has 25.
        s.cursor_row = std::min(s.cursor_row, text_rows - 1);
        int column = 0;
        // Excess characters are cut off, not wrapped, and CR and LF just take a blank cell.
        for (unsigned char c : line) {
            if (column >= text_columns)
                break;
            const std::uint8_t* glyph = font8x8_glyph(c);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    put_pixel(column * 8 + x, s.cursor_row * 8 + y,
                              (glyph[y] & (0x80 >> x)) ? mode_.colours - 1 : 0);
            ++column;
        }
        if (s.cursor_row < text_rows - 1)
            ++s.cursor_row;
        s.touch();
        return;
    }
    std::uint8_t* memory = is_monochrome(adapter_) ? s.b000.data() : s.b800.data();
    auto new_line = [&] {
        s.cursor_column = 0;
        if (++s.cursor_row == rows) {
            scroll_up(memory);
            s.cursor_row = rows - 1;
        }
    };
    for (unsigned char c : line) {
        if (c == '\r') {
            s.cursor_column = 0;
            continue;
        }
        if (c == '\n') {
            new_line();
            continue;
        }
        // Wrapping waits for the next character, so a line of exactly 80 characters is followed by
        // one new line and not by an extra empty row.
        if (s.cursor_column == columns)
            new_line();
        std::uint8_t* cell = memory + (s.cursor_row * columns + s.cursor_column) * 2;
        cell[0] = c;
        cell[1] = 0x07;
        ++s.cursor_column;
    }
    new_line();
    s.touch();
}

std::string Display::text_row(int row) const {
    std::string text(columns, ' ');
    if (!text_mode() || row < 0 || row >= rows)
        return text;
    const State& s = *state_;
    const std::uint8_t* memory = is_monochrome(adapter_) ? s.b000.data() : s.b800.data();
    for (int i = 0; i < columns; ++i) {
        std::uint8_t c = memory[(row * columns + i) * 2];
        // Memory never written holds zeros, which read back as spaces.
        text[i] = c == 0 ? ' ' : static_cast<char>(c);
    }
    return text;
}

} // namespace pc
