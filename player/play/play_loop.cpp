/*
 * Plays the puzzle with keyboard or mouse until it is solved or Esc is pressed. Each pass of
 * PlayLoop::run turns input into a key event, lets a handler change the cursor or the board, then
 * repairs the screen if the cursor has moved. Swap mode carries one piece to another cell; block
 * mode marks cells in `selection` and block_move shifts them together. The screen is updated
 * piecemeal, so every drawing step relies on what earlier ones left there, above all on the marker
 * being saved and removed in pairs.
 */
#include "player/play/play_loop.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/graphics/graphics.h"
#include "player/play/board.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "player/shell/input.h"
#include "player/shell/pointer_shapes.h"

namespace player {

namespace {

using Image = std::vector<std::uint8_t>;

// Both corners are included, so (0, 0, w - 1, h - 1) takes one cell of w by h pixels.
Image capture(int left, int top, int right, int bottom) {
    Image image(bgi::imagesize(left, top, right, bottom), 0);
    bgi::getimage(left, top, right, bottom, image.data());
    return image;
}

bool any_selected() {
    for (int i = 0; i < piece_count; ++i)
        if (selection[i] != no_image)
            return true;
    return false;
}

void clear_selection() {
    selection.fill(no_image);
}

// Holding a piece belongs to swap mode and a selection to block mode; toggle_mode drops the one
// before the other can begin. While a piece is held, `arrangement` is unchanged and only the
// screen shows it elsewhere, so giving up the hold needs nothing but redrawing.
class PlayLoop {
  public:
    bool run();

  private:
    void make_images();
    void start_cursor();
    void handle_extended();
    void handle_character();
    void toggle_mode();
    void select_cell();
    void put_down();
    void peek();
    void cursor_moved();
    void finish();

    // Centres the 9 by 9 marker: a cell at x 80, 40 wide, gives 96, and the marker covers 96 to
    // 104 around 100.
    int marker_x(int cell) const { return cell_x[cell] + cell_width / 2 - 4; }
    int marker_y(int cell) const { return cell_y[cell] + cell_height / 2 - 4; }
    void draw_marker();
    void remove_marker(int cell);
    void show_cursor(); // the pointer, or the keyboard marker
    void draw_frame_on(int cell);
    void draw_held_piece();

    bool block_mode = false;
    bool holding = false;
    // The cell the held piece came from, or -1 when `holding` is false.
    int held_cell = -1;
    // `last_cursor` is the cell the screen still shows the cursor on, until cursor_moved catches
    // up.
    int cursor = 0, last_cursor = 0;
    int cursor_column = 0, cursor_row = 0;
    bool done = false;
    bool finished = false;

    Image blank_cell, selection_frame, swap_marker, block_marker, under_marker;
    // Points at `swap_marker` or `block_marker`, following `block_mode`; run sets it before the
    // first marker is drawn.
    const Image* keyboard_marker = nullptr;
};

// Draws on the screen and captures the result, so run clears the screen before and after. The
// frame's untouched pixels must be background, or drawing it with XOR would alter the piece
// inside.
void PlayLoop::make_images() {
    const int w = cell_width, h = cell_height;
    blank_cell = capture(0, 0, w - 1, h - 1);
    bgi::setcolor(max_colour);
    bgi::rectangle(2, 2, w - 2, h - 2);
    bgi::rectangle(3, 3, w - 3, h - 3);
    bgi::setcolor(max_colour - 2);
    bgi::rectangle(4, 4, w - 4, h - 4);
    bgi::rectangle(5, 5, w - 5, h - 5);
    selection_frame = capture(0, 0, w - 1, h - 1);

    bgi::setcolor(max_colour);
    draw_text(150, 150, "S");
    swap_marker = capture(149, 149, 157, 157);
    draw_text(160, 160, "M");
    block_marker = capture(159, 159, 167, 167);
    under_marker.assign(swap_marker.size(), 0);
}

void PlayLoop::draw_marker() {
    const int x = marker_x(cursor), y = marker_y(cursor);
    // Saves the pixels first. Drawing twice on a cell without a redraw or remove_marker between
    // would save the marker itself as background.
    bgi::getimage(x, y, x + 8, y + 8, under_marker.data());
    bgi::putimage(x, y, keyboard_marker->data(), bgi::COPY_PUT);
}

void PlayLoop::remove_marker(int cell) {
    bgi::putimage(marker_x(cell), marker_y(cell), under_marker.data(), bgi::COPY_PUT);
}

void PlayLoop::show_cursor() {
    if (mouse_in_use)
        show_pointer();
    else
        draw_marker();
}

// XOR makes the same call draw the frame and take it away again, so the calls for a cell must
// match its selection state.
void PlayLoop::draw_frame_on(int cell) {
    bgi::putimage(cell_x[cell], cell_y[cell], selection_frame.data(), bgi::XOR_PUT);
}

void PlayLoop::draw_held_piece() {
    const std::uint8_t image = arrangement[held_cell];
    if (image < image_count)
        bgi::putimage(cell_x[cursor], cell_y[cursor], piece_images[image].data(), bgi::COPY_PUT);
}

void PlayLoop::start_cursor() {
    clear_selection();
    done = finished = holding = false;
    held_cell = -1;
    cursor_column = cursor_row = 0;
    if (mouse_in_use) {
        poll_mouse();
        // The division can run past the grid: with 7 columns of 91 pixels, x 638 gives 7 and is
        // held to 6.
        cursor_column = std::min(mouse_x / cell_width, columns - 1);
        cursor_row = std::min(mouse_y / cell_height, rows - 1);
    }
    // Both are equal at the start, so the first pass sees no movement.
    cursor = last_cursor = cell_index(cursor_column, cursor_row);
    show_cursor();
}

bool PlayLoop::run() {
    max_colour = static_cast<std::int16_t>(bgi::getmaxcolor());
    bgi::cleardevice();
    make_images();
    bgi::cleardevice();
    draw_arrangement();
    if (mouse_in_use)
        set_pointer(swap_pointer);
    keyboard_marker = &swap_marker;
    start_cursor();

    while (!done) {
        read_key();
        if (mouse_in_use && key_event.kind == no_key) {
            poll_mouse();
            switch (mouse_buttons) {
            case 0:
                // A made-up event, because the loop skips the rest of the pass without one and
                // cursor_moved would not be reached.
                key_event = {extended_key, 0, 32};
                break; // only moves the cursor
            case 1:
                make_key(key_enter);
                break;
            case 2:
                make_key(key_esc);
                break;
            default:
                break; // both: nothing
            }
            // Clamped like the keys, so the strip below the last row (where
            // the height does not divide evenly) is the row above it.
            cursor_column = std::min(mouse_x / cell_width, columns - 1);
            cursor_row = std::min(mouse_y / cell_height, rows - 1);
            cursor = cell_index(cursor_column, cursor_row);
            // One press counts once; otherwise a held button would pick a piece up and put it down
            // again on the next pass.
            wait_button_release();
        }
        if (key_event.kind == no_key)
            continue;
        if (key_event.kind == extended_key)
            handle_extended();
        else
            handle_character();
        // After the handler, since a click can move the cursor and put the piece down in one pass.
        // The held piece is then still drawn on `last_cursor`, and this restores that cell before
        // finish runs.
        if (cursor != last_cursor)
            cursor_moved();
        // `finished` stays false here; it becomes true only when a put-down or block move solves
        // the board.
        if (last_key == key_esc)
            done = true;
        if (done)
            finish();
    }
    return finished;
}

// The cursor keys and the diagonal ones: column and row steps.
struct CursorStep {
    std::uint8_t scan;
    int columns, rows;
};
const CursorStep cursor_steps[] = {
    {scan_home, -1, -1}, {scan_up, 0, -1},  {scan_pgup, 1, -1}, {scan_left, -1, 0},
    {scan_right, 1, 0},  {scan_end, -1, 1}, {scan_down, 0, 1},  {scan_pgdn, 1, 1},
};

void PlayLoop::handle_extended() {
    last_key = key_event.scan;
    for (const CursorStep& step : cursor_steps) {
        if (step.scan == key_event.scan) {
            cursor_column += step.columns;
            cursor_row += step.rows;
        }
    }
    if (key_event.scan == scan_f10)
        peek();
    // Each axis is clamped alone, so a diagonal step at an edge slides along it: Home from column
    // 0, row 2 goes to column 0, row 1.
    cursor_column = std::clamp(cursor_column, 0, columns - 1);
    cursor_row = std::clamp(cursor_row, 0, rows - 1);
    cursor = cell_index(cursor_column, cursor_row);
}

void PlayLoop::handle_character() {
    last_key = upper_case(key_event.character);
    if (last_key == 'M') {
        toggle_mode();
    } else if (last_key == key_enter || last_key == key_space) {
        if (block_mode)
            select_cell();
        else if (holding)
            put_down();
        else {
            // Nothing drawn yet: the cell turns blank when the cursor leaves it.
            holding = true;
            held_cell = cursor;
        }
    } else if (last_key == key_tab && block_mode) {
        hide_pointer_in_use();
        // The marker goes first: block_move may leave the cursor's cell as it
        // is, and the marker must not be taken for what lies under it.
        if (!mouse_in_use)
            remove_marker(cursor);
        block_move(cursor);
        // Block moves are checked here, swaps in put_down.
        done = is_solved();
        finished = done;
        show_cursor();
    }
}

void PlayLoop::toggle_mode() {
    block_mode = !block_mode;
    bool redrawn = false;
    if (!block_mode) {
        hide_pointer_in_use();
        // Asked before clear_selection, which would make the answer false.
        if (any_selected()) {
            draw_arrangement(); // removes every frame
            redrawn = true;
        }
        clear_selection();
        show_pointer_in_use();
        if (mouse_in_use)
            set_pointer(swap_pointer);
        keyboard_marker = &swap_marker;
    } else {
        if (holding) {
            // The held piece goes home: `arrangement` still has it there, so redrawing both cells
            // is enough.
            draw_cell(held_cell);
            draw_cell(cursor);
            holding = false;
            held_cell = -1;
            redrawn = true;
        }
        if (mouse_in_use)
            set_pointer(block_pointer);
        keyboard_marker = &block_marker;
    }
    if (!mouse_in_use) {
        // Over the old marker; where cells were redrawn, what lies under
        // the marker has changed and is taken afresh.
        if (redrawn)
            draw_marker();
        else
            bgi::putimage(marker_x(cursor), marker_y(cursor), keyboard_marker->data(),
                          bgi::COPY_PUT);
    }
}

void PlayLoop::select_cell() {
    // Stores the image number rather than a mere flag; block_move places pieces from it after
    // emptying their cells.
    selection[cursor] = selection[cursor] == no_image ? arrangement[cursor] : no_image;
    hide_pointer_in_use();
    draw_frame_on(cursor);
    show_pointer_in_use();
}

void PlayLoop::put_down() {
    hide_pointer_in_use();
    std::swap(arrangement[held_cell], arrangement[cursor]);
    // Putting a piece back where it came from costs no move.
    if (held_cell != cursor)
        ++move_count;
    // The first cell was blank or under the cursor, the second showed the held piece; both now
    // show what `arrangement` holds.
    draw_cell(held_cell);
    draw_cell(cursor);
    done = is_solved();
    if (sound_on) {
        // The high tone is for the piece just put down, the low one for the piece sent back in
        // exchange.
        if (arrangement[cursor] == solution[cursor])
            beep(1800, 400);
        if (arrangement[held_cell] == solution[held_cell])
            beep(1000, 400);
    }
    finished = done;
    holding = false;
    held_cell = -1;
    show_cursor();
}

// Shows the finished picture until a key or button; costs two moves.
// Afterwards the board is shown as it truly stands: every selection frame
// and a piece held in swap mode are drawn again.
void PlayLoop::peek() {
    hide_pointer_in_use();
    draw_solution();
    wait_key_or_button();
    draw_arrangement();
    if (block_mode) {
        // The frames need the freshly drawn cells: XOR over an old frame would erase it.
        for (int i = 0; i < piece_count; ++i)
            if (selection[i] != no_image)
                draw_frame_on(i);
    }
    // While the cursor has not left the held cell, that cell is not blank yet and needs nothing.
    if (holding && held_cell != cursor) {
        bgi::putimage(cell_x[held_cell], cell_y[held_cell], blank_cell.data(), bgi::COPY_PUT);
        draw_held_piece();
    }
    show_cursor();
    move_count = static_cast<std::int16_t>(move_count + 2);
}

void PlayLoop::cursor_moved() {
    if (mouse_in_use)
        hide_pointer();
    else if (block_mode)
        remove_marker(last_cursor);
    if (!block_mode) {
        // Picking up in cell 3 and moving to 4 and 5 blanks 3 and shows the piece on 4, then
        // restores 4 and shows it on 5. A put-down there swaps 3 and 5.
        if (holding && last_cursor == held_cell)
            bgi::putimage(cell_x[last_cursor], cell_y[last_cursor], blank_cell.data(),
                          bgi::COPY_PUT);
        else
            draw_cell(last_cursor);
    }
    if (holding)
        draw_held_piece();
    last_cursor = cursor;
    show_cursor();
}

void PlayLoop::finish() {
    hide_pointer_in_use();
    if (holding)
        draw_cell(held_cell); // not left blank under the result box
    // Removes a held piece shown here but never put down.
    draw_cell(cursor);
    show_cursor();
}

} // namespace

bool play_puzzle() {
    // A new object for each game, so play starts in swap mode.
    PlayLoop loop;
    return loop.run();
}

// Moves the selected cells so that the top left corner of the rectangle around them lands on
// `cursor`. With 8 columns, cells 10 and 17 span 9 to 18, so cursor 20 shifts them by 11 to 21 and
// 28.
void block_move(int cursor) {
    int top = 255, bottom = 0, left = 255, right = 0;
    for (int i = 0; i < piece_count; ++i) {
        if (selection[i] == no_image)
            continue;
        top = std::min(top, i / columns);
        bottom = std::max(bottom, i / columns);
        left = std::min(left, i % columns);
        right = std::max(right, i % columns);
    }
    const int first = cell_index(left, top);
    const int last = cell_index(right, bottom);
    // Tests the rectangle's last corner, selected or not: with 40 pieces, cursor 31 in that
    // example gives 40 and is refused. The selection then stays and no move is counted.
    if (cursor - first + last >= piece_count) {
        beep(800, 400);
        beep(700, 400);
        return;
    }
    // In cell numbers: a block past the right edge goes on at the left end
    // of the next row.
    const int offset = cursor - first;

    std::array<std::uint8_t, max_pieces> displaced;
    displaced.fill(no_image);
    for (int s = first; s <= last; ++s) {
        if (selection[s] == no_image)
            continue;
        const int t = s + offset;
        // Indexed by target cell. A target that is itself selected is left out, as its piece is
        // already kept in `selection`.
        if (selection[t] == no_image)
            displaced[t] = arrangement[t];
    }
    // A pass of its own, because sources and targets may overlap: moving cells 0 and 1 to 1 and 2,
    // emptying cell 1 after cell 0's piece had arrived would lose it.
    for (int s = first; s <= last; ++s)
        if (selection[s] != no_image)
            arrangement[s] = no_image;
    for (int s = first; s <= last; ++s) {
        if (selection[s] == no_image)
            continue;
        const int t = s + offset;
        arrangement[t] = selection[s];
        draw_cell(t);
        if (sound_on && arrangement[t] == solution[t])
            beep(1800, 100);
    }
    // Fills the emptied cells with the displaced pieces, both in rising order. Pieces A, B, C with
    // the first two moved one cell on become C, A, B. There are as many gaps as displaced pieces,
    // so `arrangement` remains a permutation of `solution`.
    int next = 0;
    for (int cell = 0; cell < piece_count; ++cell) {
        if (arrangement[cell] != no_image)
            continue;
        while (next < max_pieces && displaced[next] == no_image)
            ++next;
        if (next >= max_pieces)
            break;
        arrangement[cell] = displaced[next];
        displaced[next] = no_image;
        draw_cell(cell);
    }
    // Each selected cell has been redrawn as a target or a filled gap, so no frame is left on the
    // screen.
    clear_selection();
    ++move_count;
}

} // namespace player
