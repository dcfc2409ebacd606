/*
 * Shows a table of piece totals and lets the user pick a cell by mouse or keyboard, then turns the
 * cell into a column and row count. SizeDialog tracks the choice as indices into the two count
 * tables; draw must come before run, because it paints the table and records which cell is
 * highlighted. Mouse clicks and Esc are turned into an Enter key, so run has a single way out. A
 * choice of 0, 0 means cancelled.
 */
#include "player/play/size_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/graphics/graphics.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "player/shell/input.h"

namespace player {

bool is_horizontal_count(int n) {
    // Entry 0 of the table is a filler so that indices start at 1; without the first test a count
    // of 0 would be found there.
    return n != 0 && std::find(horizontal_counts.begin(), horizontal_counts.end(), n) !=
                         horizontal_counts.end();
}

bool is_vertical_count(int n) {
    return n != 0 &&
           std::find(vertical_counts.begin(), vertical_counts.end(), n) != vertical_counts.end();
}

namespace {

constexpr int last_column = 5, last_row = 4;

// Three characters, right-aligned.
std::string number_text(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%3d", n);
    return text;
}

class SizeDialog {
  public:
    SizeDialog(int columns, int rows);
    void draw();
    void run();
    // Chosen column and row index. They start at the first cell, which also stands when the
    // current size is not in the tables.
    int h = 1, v = 1;

  private:
    void draw_column_heading(int j);
    void draw_row_heading(int i);
    void highlight(int a, int b, int c, int d, int colour);
    void follow_mouse();
    void move_by_key();

    int x0 = 0;
    // The cell highlighted on screen, 0 when there is none; highlight needs it to undo the old
    // bar.
    int shown_h = 0, shown_v = 0;
};

SizeDialog::SizeDialog(int columns, int rows) {
    for (int j = 1; j <= last_column; ++j)
        if (horizontal_counts[j] == columns)
            h = j;
    for (int i = 1; i <= last_row; ++i)
        if (vertical_counts[i] == rows)
            v = i;
    x0 = screen_width / 2 - 80;
}

void SizeDialog::draw_column_heading(int j) {
    const std::string text = number_text(horizontal_counts[j]);
    // Column j ends at x0 + 32 * j, the same right edge as the products below it, so the digits
    // line up.
    draw_text(x0 + 32 * j - text_width(text), 50, text);
}

void SizeDialog::draw_row_heading(int i) {
    const std::string text = number_text(vertical_counts[i]);
    draw_text(x0 - text_width(text), 50 + 10 * i, text);
}

// Cell (a, b) against (c, d): headings that differ are redrawn in the
// colour, and the bar over the product is drawn (or, drawn twice, removed).
void SizeDialog::highlight(int a, int b, int c, int d, int colour) {
    bgi::setcolor(colour);
    if (a != c)
        draw_column_heading(a);
    if (b != d)
        draw_row_heading(b);
    const std::string product = number_text(horizontal_counts[a] * vertical_counts[b]);
    set_bar_width(31);
    draw_bar(x0 + 32 * a - text_width(product) - 3, 49 + 10 * b);
}

void SizeDialog::draw() {
    // With no cell shown, both headings count as different and the first highlight colours them
    // both.
    shown_h = shown_v = 0;
    hide_pointer_in_use();
    bgi::cleardevice();
    bgi::setcolor(2);
    draw_centred(10, "Select Puzzle Sizes");
    draw_centred(40, "Horizontal");
    const std::string vertical = "Vertical";
    for (std::size_t k = 0; k < vertical.size(); ++k) {
        const std::string letter(1, vertical[k]);
        draw_text(x0 - 32 - text_width(letter) / 2, 40 + static_cast<int>(k) * line_height, letter);
    }
    if (detected_adapter != bgi::HERCMONO)
        fill_lines(x0 + 4, 58, x0 + 165, 99, 1);
    bgi::setcolor(1);
    for (int j = 1; j <= last_column; ++j)
        draw_column_heading(j);
    for (int i = 1; i <= last_row; ++i) {
        bgi::setcolor(1);
        draw_row_heading(i);
        bgi::setcolor(3);
        for (int j = 1; j <= last_column; ++j) {
            const std::string product = number_text(horizontal_counts[j] * vertical_counts[i]);
            draw_text(x0 + 32 * j - text_width(product), 50 + 10 * i, product);
        }
    }
    draw_centred(105, "Total Pieces");
    highlight(h, v, shown_h, shown_v, 2);
    draw_help_lines(3);
    if (mouse_in_use)
        draw_text(5, 140, "Cancel");
    shown_h = h;
    shown_v = v;
    // Drops the key that opened the dialog; a leftover Enter would end run before it read
    // anything.
    key_event.kind = no_key;
    show_pointer_in_use();
}

void SizeDialog::follow_mouse() {
    poll_mouse();
    if (in_range(mouse_y, 59, 100) && in_range(mouse_x, x0, x0 + 160)) {
        // Each row is 10 pixels high and each column 32 wide. At y 75, (75 - 48) / 10 gives row 2;
        // at x0 + 70, 96 / 32 gives column 3. Clamping catches the edges: x0 itself gives 0 and y
        // 100 would give 5.
        v = std::clamp((mouse_y - 48) / 10, 1, last_row);
        h = std::clamp((mouse_x - x0 + 26) / 32, 1, last_column);
    }
    // Pointing at Cancel is enough to select it; the click then only confirms.
    if (in_range(mouse_x, 5, text_width("Cancel") + 5) && in_range(mouse_y, 140, 149))
        h = v = 0;
    // A press anywhere accepts the current choice. Waiting for the release keeps the same press
    // from being taken again by the next screen.
    if (mouse_buttons & 1) {
        make_key(key_enter);
        wait_button_release();
    }
}

void SizeDialog::move_by_key() {
    switch (key_event.scan) {
    case scan_home:
        h = 1;
        v = 1;
        break;
    case scan_pgup:
        h = last_column;
        v = 1;
        break;
    case scan_end:
        h = 1;
        v = last_row;
        break;
    case scan_pgdn:
        h = last_column;
        v = last_row;
        break;
    case scan_left:
        --h;
        break;
    case scan_right:
        ++h;
        break;
    case scan_up:
        --v;
        break;
    case scan_down:
        ++v;
        break;
    default:
        break;
    }
    // Moves wrap around the table. This also brings indices left at 0 by Cancel back to a real
    // cell: Right from 0, 0 gives column 1, row 4.
    if (h < 1)
        h = last_column;
    if (h > last_column)
        h = 1;
    if (v < 1)
        v = last_row;
    if (v > last_row)
        v = 1;
}

void SizeDialog::run() {
    while (!key_is(key_enter)) {
        read_key();
        if (mouse_in_use)
            follow_mouse();
        if (key_event.kind == extended_key)
            move_by_key();
        if (key_is(key_esc)) {
            h = v = 0;
            make_key(key_enter);
        }
        // A cancelled choice has no cell to draw, so the old highlight stays.
        if (h != 0 && (h != shown_h || v != shown_v)) {
            hide_pointer_in_use();
            // The old cell goes first: drawing its bar again removes it, and only headings that
            // changed return to colour 1. Going from column 2 to 3 in one row leaves the row
            // heading alone.
            highlight(shown_h, shown_v, h, v, 1);
            highlight(h, v, shown_h, shown_v, 2);
            shown_h = h;
            shown_v = v;
            show_pointer_in_use();
        }
    }
}

} // namespace

// columns and rows must not be 0 on entry, since after Cancel they are still used as divisors.
void size_dialog(std::uint8_t& piece_count, std::uint8_t& columns, std::uint8_t& rows) {
    SizeDialog dialog(columns, rows);
    dialog.draw();
    dialog.run();
    if (!(dialog.h == 0 && dialog.v == 0)) {
        const int new_columns = horizontal_counts[dialog.h], new_rows = vertical_counts[dialog.v];
        if (new_columns != columns || new_rows != rows) {
            columns = static_cast<std::uint8_t>(new_columns);
            rows = static_cast<std::uint8_t>(new_rows);
            piece_count = static_cast<std::uint8_t>(rows * columns);
            move_count = 0;
        }
    }
    // Done even when the grid is unchanged, as the size also depends on the current screen: 320 by
    // 200 with 8 by 5 pieces measures a 40 by 40 image.
    piece_image_size = static_cast<std::uint16_t>(
        bgi::imagesize(1, 1, screen_width / columns, screen_height / rows));
}

} // namespace player
