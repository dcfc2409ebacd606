// Drawing windows, running dialogs under keyboard and mouse, erasing windows.
#include "maker/shell/windows.h"

#include <cstring>

#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "maker/shell/shapes.h"
#include "platform/pc.h"

namespace maker {

namespace {

// Draws windows from their records, runs them as dialogs and puts the screen back afterwards.
// run_dialog saves the screen, draw_window works out the clipped geometry and buttons and stores
// them in the shared `dialog`, the decoration adds its picture, and a keyboard or mouse loop then
// waits for a button and returns its value. Highlighting, hit testing and restore_window_area all
// read `dialog`, so they act on the window drawn last. A caller therefore restores the area before
// another window is drawn, unless it saves `dialog` itself.
constexpr std::uint16_t max_first_column = 37;
// Limits are in text cells, two bytes by eight lines. The right and bottom limits are exclusive,
// so a window starting at column 37 or top row 21 still has one column or row for text, and its
// box ends within the screen's 80 bytes and 200 lines.
constexpr std::uint16_t max_top_row = 21;
constexpr std::uint16_t max_right_limit = 38;
constexpr std::uint16_t max_bottom_limit = 23;

// Set by a decoration to make run_dialog return at once instead of waiting for a choice.
auto& end_dialog_after_drawing = globals.end_dialog_after_drawing;

// Bytes 1 to 4 select colours 0 to 3. The shift by one is needed because a zero byte ends the
// text.
bool is_colour_code(std::uint8_t byte) {
    return byte >= 1 && byte <= 4;
}

// Turns a record's cell, counted from the window's first text column and top row, into a screen
// cell. In the Quit window, with first column 11 and top row 8, the Yes button at 2, 4 lands at
// 13, 12. The geometry must already be in `dialog`.
DialogButton place_button(const ButtonRecord& record) {
    DialogButton button;
    button.column = static_cast<std::uint16_t>(dialog.first_column + record.column);
    button.row = static_cast<std::uint16_t>(dialog.top_row + record.row);
    button.width = record.width;
    button.height = record.height;
    button.text = record.text;
    button.value = record.value;
    button.framed = record.framed == 1;
    button.action = record.action;
    return button;
}

// Places the buttons by the clipped size, so they stay inside a window cut off at the screen's
// edge. For the help window, 39 by 22, OK goes to column 7 and Cancel to column 24 of row 20.
void take_standard_buttons(std::int16_t count) {
    const std::uint16_t width = dialog.width, height = dialog.height;
    const std::uint16_t row = static_cast<std::uint16_t>(height - 2);
    if (count == ok_buttons) {
        dialog.buttons[0] = place_button(
            {static_cast<std::uint16_t>(width / 2 - 3), row, 4, 1, " OK ", ok_value, 1, nullptr});
        dialog.button_count = 1;
    } else {
        dialog.buttons[0] = place_button(
            {static_cast<std::uint16_t>(width / 4 - 2), row, 4, 1, " OK ", ok_value, 1, nullptr});
        dialog.buttons[1] = place_button({static_cast<std::uint16_t>(width / 2 + width / 4 - 4),
                                          row, 8, 1, " Cancel ", cancel_value, 1, nullptr});
        dialog.button_count = 2;
    }
}

void take_buttons(const WindowRecord& window) {
    dialog.button_count = 0;
    dialog.highlighted_button = no_index;
    // These two are codes for a standard set, not counts, so they are tested before the count is
    // looked at.
    if (window.button_count == ok_buttons || window.button_count == ok_cancel_buttons) {
        take_standard_buttons(window.button_count);
        return;
    }
    if (window.button_count <= 0 || window.buttons == nullptr)
        return;
    // dialog.buttons has room for max_buttons; records beyond that are dropped.
    const int count = window.button_count > max_buttons ? max_buttons : window.button_count;
    for (int i = 0; i < count; ++i)
        dialog.buttons[i] = place_button(window.buttons[i]);
    dialog.button_count = count;
}

// Pixel box of a button: bytes [left, right), lines [top, bottom).
struct ButtonBox {
    unsigned left, right, top, bottom;
};

ButtonBox button_box(const DialogButton& button) {
    return {2u * button.column + dialog.byte_offset,
            2u * (button.column + button.width) + dialog.byte_offset,
            8u * button.row + dialog.line_offset,
            8u * (button.row + button.height) + dialog.line_offset};
}

void draw_window_text(const char* text) {
    // The top row is left to the frame, so text starts one row below it.
    set_text_cursor(dialog.first_column, static_cast<std::uint16_t>(dialog.top_row + 1));
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        const std::uint8_t byte = static_cast<std::uint8_t>(*p);
        if (byte == 0x0D) {
            set_text_cursor(dialog.first_column, static_cast<std::uint16_t>(text_row + 1));
        } else {
            if (is_colour_code(byte))
                text_colour = static_cast<std::uint16_t>(byte - 1);
            // Wraps only when something follows a full row. A line break after a full row
            // therefore moves down once, but a colour code there already wraps.
            if (text_column >= dialog.right_limit)
                set_text_cursor(dialog.first_column, static_cast<std::uint16_t>(text_row + 1));
        }
        // Tested after each possible move and before drawing, so text too long for the window is
        // cut off instead of running over the lower frame.
        if (text_row >= dialog.bottom_limit)
            break;
        if (byte != 0x0D && !is_colour_code(byte))
            draw_char(byte);
    }
}

// Neither wraps nor clips: a label must fit the width its record gives.
void draw_button_text(const DialogButton& button) {
    set_text_cursor(button.column, button.row);
    for (const char* p = button.text; p != nullptr && *p != 0; ++p) {
        const std::uint8_t byte = static_cast<std::uint8_t>(*p);
        if (byte == 0x0D)
            set_text_cursor(button.column, static_cast<std::uint16_t>(text_row + 1));
        else if (is_colour_code(byte))
            text_colour = static_cast<std::uint16_t>(byte - 1);
        else
            draw_char(byte);
    }
    // Keeps a colour code in one label from tinting the next one drawn.
    text_colour = 0;
}

// A black one-pixel line or dot on the screen, whatever the draw target.
void screen_pixel(unsigned x, unsigned y) {
    // plot_pixel draws into draw_target, so the target is switched for one pixel and then given
    // back.
    const DrawTarget target = draw_target;
    draw_target = DrawTarget::screen;
    plot_pixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 0);
    draw_target = target;
}

// A thin black frame around the button: lines t - 2 and b + 1 across its
// bytes, one-pixel verticals just outside it on lines t - 1 to b; the four
// corners are left as they were.
void draw_button_frame(const DialogButton& button) {
    const ButtonBox box = button_box(button);
    for (unsigned x = 4 * box.left; x < 4 * box.right; ++x) {
        if (box.top >= 2)
            screen_pixel(x, box.top - 2);
        screen_pixel(x, box.bottom + 1);
    }
    for (unsigned y = box.top >= 1 ? box.top - 1 : 0; y <= box.bottom; ++y) {
        if (box.left > 0)
            screen_pixel(4 * box.left - 1, y);
        screen_pixel(4 * box.right, y);
    }
}

bool is_next_key(KeyCode key) {
    return key == key_tab || key == key_right || key == key_down;
}
bool is_previous_key(KeyCode key) {
    return key == key_left || key == key_up;
}

// Runs the chosen button: its value, or with an action the action and
// `keep_open` set.
std::uint16_t choose_button(int index, bool& keep_open) {
    // A copy, so the value returned is the chosen button's even if the action changes
    // dialog.buttons.
    const DialogButton button = dialog.buttons[index];
    keep_open = button.action != nullptr;
    if (keep_open)
        button.action(button.value);
    return button.value;
}

// Keeps one button inverted as the current choice and moves it with the keys until Enter picks a
// button without an action. Inverting is its own undo, so each move inverts the old button before
// the new one.
std::uint16_t run_keyboard_dialog() {
    int index = 0;
    if (dialog.button_count > 0) {
        dialog.highlighted_button = 0;
        invert_button(0);
    }
    for (;;) {
        const KeyCode key = read_key(true);
        // Without buttons, the first key read closes the window.
        if (dialog.button_count == 0)
            return 1;
        const int count = dialog.button_count;
        if (is_next_key(key) || is_previous_key(key)) {
            invert_button(index);
            // Wraps round at both ends. Adding count before taking one off keeps the result from
            // going negative: with two buttons, back from 0 is (0 + 2 - 1) % 2 = 1.
            index = is_next_key(key) ? (index + 1) % count : (index + count - 1) % count;
            dialog.highlighted_button = index;
            invert_button(index);
        } else if (key == key_enter) {
            // The highlight comes off before the action runs and goes back on only if the dialog
            // stays open, so the inversions stay paired.
            invert_button(index);
            dialog.highlighted_button = no_index;
            bool keep_open = false;
            const std::uint16_t value = choose_button(index, keep_open);
            if (!keep_open)
                return value;
            dialog.highlighted_button = index;
            invert_button(index);
        }
    }
}

// Undoes the old highlight and draws the new one. Given the index already highlighted, it inverts
// twice and leaves the button as it was.
void set_highlight(int index) {
    if (dialog.highlighted_button != no_index)
        invert_button(dialog.highlighted_button);
    dialog.highlighted_button = index;
    if (index != no_index)
        invert_button(index);
}

// Nothing is highlighted until the button is pressed. State 1 is handled as the press, 3 as
// holding and 2 as the release, and only the release chooses, so the user can drag off a button to
// change their mind.
std::uint16_t run_mouse_dialog() {
    dialog.highlighted_button = no_index;
    for (;;) {
        read_mouse_state();
        switch (left_button_history) {
        case 1: {
            const int hit = hit_test_button();
            if (hit != no_index)
                set_highlight(hit);
            break;
        }
        case 3: {
            const int hit = hit_test_button();
            // Redraws only on entering or leaving the buttons; inverting on every poll would make
            // a held button flicker.
            if (dialog.highlighted_button != no_index && hit == no_index)
                set_highlight(no_index);
            else if (dialog.highlighted_button == no_index && hit != no_index)
                set_highlight(hit);
            break;
        }
        case 2: {
            // In a window without buttons a release anywhere closes it. With buttons, a release
            // while none is highlighted is ignored.
            if (dialog.button_count == 0)
                return 1;
            // Read before set_highlight clears it.
            const int index = dialog.highlighted_button;
            if (index == no_index)
                break;
            set_highlight(no_index);
            bool keep_open = false;
            const std::uint16_t value = choose_button(index, keep_open);
            if (!keep_open)
                return value;
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

// Returns false, drawing nothing, when the window starts too far right or down for a single text
// cell.
bool draw_window(const WindowRecord& window) {
    // Built apart from `dialog`, so a refused window leaves the previous one's state untouched.
    DialogState geometry;
    geometry.x = window.x;
    geometry.y = window.y;
    // x counts bytes and a column is two, so text always starts two bytes inside the box: x = 20
    // gives column 11, which is byte 22, and x = 1 gives column 1 with offset 1, which is byte 3.
    geometry.first_column = static_cast<std::uint16_t>(window.x / 2 + 1);
    geometry.byte_offset = static_cast<std::uint16_t>(window.x % 2);
    geometry.top_row = static_cast<std::uint16_t>(window.y / 8);
    geometry.line_offset = static_cast<std::uint16_t>(window.y % 8);
    if (geometry.first_column > max_first_column || geometry.top_row > max_top_row)
        return false;
    // A window too narrow or too low for one text cell would give limits
    // before its first column or row; it keeps at least one of each.
    const std::uint16_t width = window.width < 2 ? 2 : window.width;
    const std::uint16_t height = window.height < 2 ? 2 : window.height;

    geometry.width = width;
    // The limit is exclusive and a column is kept free at each side. Width 20 from column 11 gives
    // 29, so text uses columns 11 to 28.
    geometry.right_limit = static_cast<std::uint16_t>(geometry.first_column + width - 2);
    if (geometry.right_limit >= max_right_limit) {
        geometry.right_limit = max_right_limit;
        // The box shrinks with its text: from first column 30, a width of 20 would reach 48, so
        // the limit becomes 38 and the width 10.
        geometry.width =
            static_cast<std::uint16_t>(geometry.right_limit - geometry.first_column + 2);
    }
    geometry.height = height;
    geometry.bottom_limit = static_cast<std::uint16_t>(geometry.top_row + height - 1);
    if (geometry.bottom_limit >= max_bottom_limit) {
        geometry.bottom_limit = max_bottom_limit;
        geometry.height = static_cast<std::uint16_t>(geometry.bottom_limit - geometry.top_row + 1);
    }
    // Must come before take_buttons, which places the buttons by this geometry.
    dialog = geometry;
    take_buttons(window);

    draw_frame_box(window.x, window.y, dialog.width, dialog.height);
    // The same offsets that button_box adds, set before any text is drawn so that labels line up
    // with their frames and highlights.
    text_origin_x = dialog.byte_offset;
    text_origin_y = dialog.line_offset;
    draw_window_text(window.text);
    // The window text may end in another colour; labels start in colour 0.
    text_colour = 0;
    for (int i = dialog.button_count - 1; i >= 0; --i) {
        draw_button_text(dialog.buttons[i]);
        if (dialog.buttons[i].framed)
            draw_button_frame(dialog.buttons[i]);
    }
    return true;
}

// Returns the chosen button's value, or 1 when there was nothing to choose. Pass false for
// save_background when drawing over a window still on the screen, or that window would be saved as
// part of the background.
std::uint16_t run_dialog(const WindowRecord& window, bool save_background) {
    text_colour = 0;
    // Hidden before the copy, so the pointer's image is not saved into the background.
    hide_pointer();
    if (save_background)
        copy_screen_to_background();
    if (!draw_window(window)) {
        // Nothing to choose from: the caller goes on as after a window
        // without buttons.
        show_pointer();
        return 1;
    }
    // Cleared first, so only this window's own decoration can end it early.
    end_dialog_after_drawing = false;
    if (window.decoration != nullptr)
        window.decoration(window);
    if (end_dialog_after_drawing) {
        end_dialog_after_drawing = false;
        return 1;
    }
    show_pointer();
    // The loop is picked once; the dialog stays with that form of control until it ends.
    return mouse_in_use ? run_mouse_dialog() : run_keyboard_dialog();
}

void restore_window_area() {
    std::uint8_t* screen = screen_memory();
    if (screen == nullptr)
        return;
    hide_pointer();
    const unsigned first_byte = dialog.x;
    unsigned last_byte = dialog.x + 2u * dialog.width; // exclusive
    if (last_byte > unsigned(screen_bytes_per_line))
        last_byte = screen_bytes_per_line;
    for (unsigned y = dialog.y; y < dialog.y + 8u * dialog.height && y < unsigned(screen_lines);
         ++y) {
        // Both buffers share one layout, so a single offset serves for source and target.
        const unsigned offset = line_offset_table[y] + first_byte;
        if (last_byte > first_byte)
            std::memcpy(screen + offset, background_buffer + offset, last_byte - first_byte);
    }
    show_pointer();
}

int hit_test_button() {
    // mouse_x counts 16 to a text column, so the Yes button of the Quit window, columns 13 to 17,
    // answers to 208 to 287.
    const unsigned column = mouse_x / 16u;
    for (int i = dialog.button_count - 1; i >= 0; --i) {
        const DialogButton& button = dialog.buttons[i];
        const ButtonBox box = button_box(button);
        const bool in_columns =
            column >= button.column && column + 1 <= unsigned(button.column) + button.width;
        // The two frame lines above and below count as part of the button. Adding 2 to mouse_y,
        // not taking it from box.top, avoids unsigned wrap-around near the top of the screen.
        const bool in_lines = mouse_y + 2u >= box.top && mouse_y <= box.bottom + 1;
        if (in_columns && in_lines)
            return i;
    }
    return no_index;
}

// Flips every pixel, so a second call restores the button; callers must keep the calls paired. An
// index outside the current buttons does nothing.
void invert_button(int index) {
    if (index < 0 || index >= dialog.button_count)
        return;
    std::uint8_t* screen = screen_memory();
    if (screen == nullptr)
        return;
    const ButtonBox box = button_box(dialog.buttons[index]);
    hide_pointer();
    // One line more than the button above and below, which just fills the inside of its frame.
    for (unsigned y = box.top >= 1 ? box.top - 1 : 0; y <= box.bottom && y < unsigned(screen_lines);
         ++y)
        for (unsigned k = box.left; k < box.right && k < unsigned(screen_bytes_per_line); ++k)
            screen[line_offset_table[y] + k] ^= 0xFF;
    show_pointer();
}

// ---- decorations ---------------------------------------------------------------------

void error_decoration(const WindowRecord& window) {
    hide_pointer();
    // The icon starts at the first text column and takes six bytes, or three columns. Texts beside
    // it begin with four blanks to stay clear.
    draw_shape(static_cast<std::uint16_t>(window.x + 2), static_cast<std::uint16_t>(window.y + 5),
               error_icon);
    show_pointer();
}

void busy_decoration(const WindowRecord& window) {
    draw_shape(static_cast<std::uint16_t>(window.x + 2), static_cast<std::uint16_t>(window.y + 5),
               busy_icon);
    // This show stands in for run_dialog's, which the early end skips.
    show_pointer();
    // Makes run_dialog return 1 with the box still on the screen, so the caller can work while it
    // shows. It stays until the area is restored or drawn over.
    end_dialog_after_drawing = true;
}

// ---- the shell's message boxes -------------------------------------------------------

const WindowRecord io_error_window = {.x = 25,
                                      .y = 80,
                                      .width = 20,
                                      .height = 5,
                                      .text = "    I/O Error!",
                                      .decoration = error_decoration,
                                      .button_count = ok_buttons};

namespace {
const ButtonRecord file_exists_buttons[] = {
    {.column = 7, .row = 5, .width = 5, .height = 1, .text = " Yes", .value = 0, .framed = 1},
    {.column = 17, .row = 5, .width = 4, .height = 1, .text = " No", .value = 1, .framed = 1},
};
} // namespace

const WindowRecord file_exists_window = {
    .x = 10,
    .y = 80,
    .width = 31,
    .height = 7,
    .text =
        MAKER_COLOUR_2 "    That file already exists!" MAKER_NEW_LINE MAKER_NEW_LINE MAKER_COLOUR_0
                       " Do you wish to overwrite it?",
    .decoration = error_decoration,
    .button_count = 2,
    .buttons = file_exists_buttons};

const WindowRecord wait_window = {.x = 15,
                                  .y = 80,
                                  .width = 26,
                                  .height = 3,
                                  .text = "    Just a second...",
                                  .decoration = busy_decoration};

namespace {
// message_window points at this buffer, so it holds one message at a time and must be filled
// before the window is drawn.
auto& message_text = globals.message_text;

// Writes the blanks for the icon and then at most message_line_length characters, and returns the
// place after them. It adds no terminator, and a null line gives the blanks alone.
char* put_message_line(char* at, const char* line) {
    std::memset(at, ' ', message_icon_room);
    at += message_icon_room;
    if (line == nullptr)
        return at;
    const std::size_t length = strnlen(line, message_line_length);
    std::memcpy(at, line, length);
    return at + length;
}
} // namespace

// 32 text columns from column 4: the icon and a 28-character line.
const WindowRecord message_window = {.x = 6,
                                     .y = 80,
                                     .width = 34,
                                     .height = 5,
                                     .text = globals.message_text,
                                     .decoration = error_decoration};

// Joins the two lines with a line break. Both start with blanks because the icon reaches down
// beside both rows. The screen is put back before returning.
void show_message_box(const char* first_line, const char* second_line) {
    char* end = put_message_line(message_text, first_line);
    *end++ = '\x0D';
    end = put_message_line(end, second_line);
    *end = 0;
    run_dialog(message_window, true);
    restore_window_area();
}

} // namespace maker
