/*
 * Runs a modal file chooser. run_file_dialog draws the window, read_folder fills the list from the
 * current drive and directory, and then either the keyboard loop or the mouse loop turns input
 * into a button value for run_action. Each action answers with an Outcome: stay keeps the loop
 * going, the other two end it. The list, bar and focus live in globals.file_dialog, and a change
 * of drive or directory goes through read_folder, which resets them. Highlights are inversions, so
 * a second call at the same place takes one off again.
 */
#include "maker/functions/file_dialog.h"
#include "maker/functions/folder_listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "maker/shell/windows.h"
#include "platform/dos/dos.h"

namespace maker {
namespace {

namespace dos = pc::dos;

// ---- layout (text columns and rows, pixel lines) ----------------------------------------
constexpr int path_row = 5;
constexpr int path_column = 6;
constexpr int path_last_column = 34;
constexpr int list_first_row = 7;
constexpr int list_column = 6;
constexpr int list_width = 13;       // columns 6-18
constexpr int extension_column = 14; // where every name's dot stands
constexpr int bar_first_line = 55;
constexpr int bar_lines = 9;
constexpr int field_column = 22;
constexpr int field_row = 21;
constexpr int field_width = 13; // 12 characters and the insertion mark
// The rows under the pointer: pixels, not the 640 scale of mouse_x.
constexpr int list_left_pixel = 44, list_right_pixel = 147;
constexpr int list_top_line = 55, list_bottom_line = 174;
constexpr int icon_x_byte = 38; // pixel 152
constexpr int icon_up_line = 55, icon_down_line = 167;

// ---- buttons -------------------------------------------------------------------------------
enum ButtonValue : std::uint16_t {
    // Each value is also the button's index in file_dialog_buttons: keyboard_loop runs the index
    // as an action and run_file_dialog relabels buttons[open_button]. Enum and table have to keep
    // the same order.
    new_drive_button = 0,
    make_dir_button = 1,
    open_button = 2,
    cancel_button = 3,
    close_button = 4,
    name_field_button = 5,
    up_icon_button = 6,
    down_icon_button = 7,
};
// The two page icons stand last in the table, so this smaller count cuts off just them.
constexpr std::int16_t keyboard_button_count = 6;
constexpr std::int16_t mouse_button_count = 8;

const char load_label[] = "    Load";
const char save_label[] = "    Save";

const ButtonRecord file_dialog_buttons[mouse_button_count] = {
    {.column = 16,
     .row = 4,
     .width = 12,
     .height = 1,
     .text = "  New Drive",
     .value = new_drive_button,
     .framed = 1},
    {.column = 16,
     .row = 7,
     .width = 12,
     .height = 1,
     .text = "  Make Dir",
     .value = make_dir_button,
     .framed = 1},
    {.column = 16,
     .row = 10,
     .width = 12,
     .height = 1,
     .text = load_label,
     .value = open_button,
     .framed = 1},
    {.column = 16,
     .row = 13,
     .width = 12,
     .height = 1,
     .text = "   Cancel",
     .value = cancel_button,
     .framed = 1},
    {.column = 16,
     .row = 16,
     .width = 12,
     .height = 1,
     .text = "   Close",
     .value = close_button,
     .framed = 1},
    {.column = 16,
     .row = 18,
     .width = 13,
     .height = 1,
     .text = "",
     .value = name_field_button,
     .framed = 0},
    {.column = 13,
     .row = 4,
     .width = 2,
     .height = 1,
     .text = "",
     .value = up_icon_button,
     .framed = 0},
    {.column = 13,
     .row = 18,
     .width = 2,
     .height = 1,
     .text = "",
     .value = down_icon_button,
     .framed = 0},
};

// A template: run_file_dialog copies it and fills in the title, the button count and its own
// button table.
const WindowRecord file_dialog_window = {.x = 10,
                                         .y = 24,
                                         .width = 31,
                                         .height = 20,
                                         .text = "",
                                         .button_count = keyboard_button_count,
                                         .buttons = file_dialog_buttons};

const char error_code_text[] = " Error Code 00.";
// Offset of the two zeros in error_code_text that show_error_code overwrites.
constexpr std::size_t error_code_digits = 12;
const WindowRecord error_code_window = {
    .x = 23, .y = 88, .width = 18, .height = 3, .text = error_code_text};

// The two page icons of mouse input: 16 x 11 pixels, a white square with a
// black border and a black arrow; four bytes a line.
constexpr std::uint8_t icon_up_rows[11][4] = {
    {0x00, 0x00, 0x00, 0x00}, {0x3F, 0xFF, 0xFF, 0xFC}, {0x3F, 0xFC, 0x3F, 0xFC},
    {0x3F, 0xF0, 0x0F, 0xFC}, {0x3F, 0xC0, 0x03, 0xFC}, {0x3F, 0x00, 0x00, 0xFC},
    {0x3F, 0xF0, 0x0F, 0xFC}, {0x3F, 0xF0, 0x0F, 0xFC}, {0x3F, 0xF0, 0x0F, 0xFC},
    {0x3F, 0xFF, 0xFF, 0xFC}, {0x00, 0x00, 0x00, 0x00},
};

// ---- the dialog's state (globals.file_dialog) -------------------------------------------------
auto& file_list = globals.file_dialog.file_list;
// bar_row counts from first_visible, not from the start of the list.
auto& view = globals.file_dialog.view;
// True sends the keyboard's movement keys to the list, false to the buttons; the mouse loop does
// not read it.
auto& list_focus = globals.file_dialog.list_focus;
// Index of the current button, or no_index. The keyboard keeps it while the list has the focus;
// the mouse loop holds one only until the button is released.
auto& highlighted = globals.file_dialog.highlighted;
auto& current_directory = globals.file_dialog.current_directory;
// Set by show_message and spent by the next show_highlighted_name, which then leaves the field
// alone once.
auto& field_holds_message = globals.file_dialog.field_holds_message;
auto& make_dir_name = globals.file_dialog.make_dir_name;
auto& typed_name = globals.file_dialog.typed_name;

// cancelled also stands for a folder that could not be read, so either way the dialog returns
// false.
enum class Outcome { stay, cancelled, chosen };

// The caller's arguments, handed down to the actions. path points at a buffer of path_buffer_size
// bytes, a size the pointer no longer carries; check_chosen_path may be nullptr.
struct Request {
    std::span<const char* const> patterns;
    char* path;
    ChosenPathCheck check_chosen_path;
};

// ---- drawing ----------------------------------------------------------------------------------
void draw_blanks(int count) {
    for (int i = 0; i < count; ++i)
        draw_char(' ');
}

void draw_page_icon(int line, bool pointing_up) {
    std::uint8_t* screen = screen_memory();
    if (screen == nullptr)
        return;
    for (int i = 0; i < 11; ++i) {
        const int source = pointing_up ? i : 10 - i;
        std::memcpy(screen + line_offset_table[line + i] + icon_x_byte, icon_up_rows[source], 4);
    }
}

void show_in_name_field(const char* text, int colour) {
    hide_pointer();
    text_colour = std::uint16_t(colour);
    set_text_cursor(field_column, field_row);
    int drawn = 0;
    for (; text[drawn] != 0 && drawn < field_width; ++drawn)
        draw_char(std::uint8_t(text[drawn]));
    // Filling all 13 columns wipes a longer text shown before: "Bad name!" has 9 characters, so 4
    // blanks follow.
    draw_blanks(field_width - drawn);
    text_colour = 0;
    show_pointer();
}

void draw_path_line(char drive_letter) {
    text_colour = 0;
    set_text_cursor(path_column, path_row);
    draw_char(std::uint8_t(drive_letter));
    draw_char(':');
    draw_blanks(25);
    const std::string shown = path_line_text(current_directory);
    set_text_cursor(path_column + 2, path_row);
    draw_text(shown.c_str());
    const int end = path_column + 2 + int(shown.size());
    // A text of 10 characters ends before column 18, and 17 blanks fill up to column 34. The
    // longest one, ".." and 25 more, reaches column 34 by itself.
    if (end <= path_last_column)
        draw_blanks(path_last_column + 1 - end);
}

void draw_entry_row(int row, const FileEntry* entry) {
    set_text_cursor(list_column, std::uint16_t(list_first_row + row));
    if (entry == nullptr) {
        draw_blanks(list_width);
        return;
    }
    text_colour = is_directory_entry(*entry) ? 2 : 0;
    for (int i = 0; i < 12 && entry->name[i] != 0; ++i) {
        if (entry->name[i] == '.') {
            // Lines up the extensions: in A.PIC the A stands in column 6, blanks run to 13 and the
            // dot goes to 14. The loop relies on draw_char moving text_column on.
            while (text_column < extension_column)
                draw_char(' ');
        }
        draw_char(std::uint8_t(entry->name[i]));
    }
    while (text_column <= list_column + list_width - 1)
        draw_char(' ');
    text_colour = 0;
}

void draw_list() {
    hide_pointer();
    for (int row = 0; row < list_rows; ++row) {
        const int index = view.first_visible + row;
        // Rows past the last entry get nullptr and are blanked, which wipes what a longer list
        // left there.
        draw_entry_row(row, index < view.entry_count ? &file_list[index] : nullptr);
    }
    show_pointer();
}

void invert_bar() {
    if (view.bar_row == no_row)
        return;
    hide_pointer();
    invert_rect(list_column, list_width, std::uint16_t(bar_first_line + 8 * view.bar_row),
                bar_lines);
    show_pointer();
}

// With first_visible 20 and the bar on row 3 the entry is 23. Callers treat no_index as nothing to
// open or show.
int highlighted_entry() {
    if (view.bar_row == no_row)
        return no_index;
    const int index = view.first_visible + view.bar_row;
    return index < view.entry_count ? index : no_index;
}

void show_message(const char* message) {
    show_in_name_field(message, 0);
    field_holds_message = true;
}

void show_highlighted_name() {
    if (field_holds_message) {
        field_holds_message = false;
        return;
    }
    const int index = highlighted_entry();
    if (index == no_index)
        return;
    char name[14] = {};
    // The buffer starts zeroed and is longer than the 12 bytes copied, so a full 8.3 name still
    // ends in a zero.
    std::memcpy(name, file_list[index].name, 12);
    show_in_name_field(name, is_directory_entry(file_list[index]) ? 2 : 0);
}

// Takes the dialog off the screen before opening a window of its own. The text is built in a local
// copy, which has to last only until run_dialog returns. The dialog is not drawn again, so after a
// failed read it ends.
void show_error_code(std::uint16_t error) {
    restore_window_area();
    char text[sizeof error_code_text];
    std::memcpy(text, error_code_text, sizeof text);
    put_hex_code(text + error_code_digits, error);
    WindowRecord window = error_code_window;
    window.text = text;
    run_dialog(window, true);
}

// Reads and draws the folder; false after the error window was shown.
bool read_folder(const Request& request) {
    // The drive letter with an empty path stays up while the disk is read.
    hide_pointer();
    const int drive = dos::get_current_drive();
    const char drive_letter = char('A' + drive);
    text_colour = 0;
    set_text_cursor(path_column, path_row);
    draw_char(std::uint8_t(drive_letter));
    draw_char(':');
    draw_blanks(25);
    show_pointer();

    std::uint16_t error = 0;
    int count = 0;
    const bool ok = read_file_list(request.patterns, file_list, count, current_directory, error);
    if (!ok) {
        show_error_code(error);
        return false;
    }
    // The caller's buffer receives the directory, cut to 63 characters, on each successful read.
    // After a cancel it therefore holds the last directory shown and not what the caller had put
    // there.
    const std::size_t copied =
        std::min<std::size_t>(current_directory.size(), path_buffer_size - 1);
    std::memcpy(request.path, current_directory.data(), copied);
    request.path[copied] = 0;

    hide_pointer();
    draw_path_line(drive_letter);
    show_pointer();

    // Back to the top with no bar: the old positions mean nothing in the new list. An empty folder
    // also sends the keyboard to the buttons.
    view = ListView{};
    view.entry_count = count;
    list_focus = count > 0;
    // The keyboard needs a bar to move from; with the mouse it appears only on a press.
    if (!mouse_in_use && list_focus)
        view.bar_row = 0;
    draw_list();
    if (count == 0)
        show_in_name_field("", 0);
    return true;
}

// ---- typing a name ------------------------------------------------------------------------------
// Enter: true with the text (perhaps empty) in `text`; Esc: false.
bool take_name(char (&text)[name_field_length + 1]) {
    int length = 0;
    text[0] = 0;
    show_in_name_field("_", 0);
    for (;;) {
        const KeyCode key = read_key(true);
        if (key == key_enter) {
            // The end of the text is marked only here, so after Esc the buffer must not be used.
            // At most 12 characters are taken, which leaves the 13th byte for the zero.
            text[length] = 0;
            return true;
        }
        if (key == key_esc) {
            show_in_name_field("", 0);
            return false;
        }
        hide_pointer();
        text_colour = 0;
        if (key == key_backspace) {
            if (length > 0) {
                --length;
                // With ABC typed, length drops to 2 and the mark is drawn over the C in column 24,
                // the blank over the old mark in column 25.
                set_text_cursor(std::uint16_t(field_column + length), field_row);
                draw_char('_');
                draw_char(' ');
            }
        } else if (const char c = name_entry_character(key); c != 0 && length < name_field_length) {
            // The twelfth character goes to column 33 and the mark to 34, the field's last column.
            text[length++] = c;
            set_text_cursor(std::uint16_t(field_column + length - 1), field_row);
            draw_char(std::uint8_t(c));
            draw_char('_');
        }
        show_pointer();
    }
}

// Builds the full path in a local buffer and copies it to the caller only once it fits and the
// caller's check accepts it. A refusal leaves a message in the name field and false, and the
// dialog goes on.
bool choose(const Request& request, const char* name) {
    char drive_letter = char('A' + dos::get_current_drive());
    char path[path_buffer_size];
    if (!make_chosen_path(drive_letter, current_directory, name, path)) {
        show_message("Path too long");
        return false;
    }
    if (request.check_chosen_path != nullptr) {
        if (const char* message = request.check_chosen_path(path)) {
            show_message(message);
            return false;
        }
    }
    std::memcpy(request.path, path, path_buffer_size);
    return true;
}

// ---- the actions ------------------------------------------------------------
Outcome make_directory_action(const Request& request) {
    if (!take_name(make_dir_name))
        return Outcome::stay;
    std::uint16_t error = 0;
    if (dos::make_directory(make_dir_name, error)) {
        show_in_name_field("", 0);
        return read_folder(request) ? Outcome::stay : Outcome::cancelled;
    }
    // The digits at offset 10 are hexadecimal: error 18 reads "DOS Error 12." At 13 characters the
    // text just fills the field.
    char message[] = "DOS Error 00.";
    put_hex_code(message + 10, error);
    show_message(message);
    return Outcome::stay;
}

Outcome open_action(const Request& request) {
    const int index = highlighted_entry();
    if (index == no_index)
        return Outcome::stay;
    // A reference into file_list, which read_folder overwrites: it must not be used after that
    // call.
    const FileEntry& entry = file_list[index];
    if (is_directory_entry(entry)) {
        std::uint16_t error = 0;
        dos::change_directory(entry.name, error);
        // read_folder asks DOS for the current directory afresh, so the list and path follow what
        // DOS reports, whether or not the change succeeded.
        return read_folder(request) ? Outcome::stay : Outcome::cancelled;
    }
    return choose(request, entry.name) ? Outcome::chosen : Outcome::stay;
}

Outcome name_field_action(const Request& request) {
    if (!take_name(typed_name))
        return Outcome::stay;
    // Only the form of the name is tested here. Whether such a file exists is not looked at, so a
    // new name can be typed for saving; further rules are up to check_chosen_path.
    if (!is_dos_file_name(typed_name)) {
        show_message("Bad name!");
        return Outcome::stay;
    }
    return choose(request, typed_name) ? Outcome::chosen : Outcome::stay;
}

Outcome run_action(std::uint16_t value, const Request& request) {
    std::uint16_t error = 0;
    switch (value) {
    case new_drive_button:
        // Selects the next drive up to F: that answers, going round to A:. If no other does, the
        // starting drive stays selected and its folder is simply read again.
        probe_next_drive();
        return read_folder(request) ? Outcome::stay : Outcome::cancelled;
    case make_dir_button:
        return make_directory_action(request);
    case open_button:
        return open_action(request);
    case cancel_button:
        return Outcome::cancelled;
    case close_button:
        dos::change_directory("..", error);
        return read_folder(request) ? Outcome::stay : Outcome::cancelled;
    case name_field_button:
        return name_field_action(request);
    case up_icon_button:
        list_icon_up(view);
        draw_list();
        return Outcome::stay;
    case down_icon_button:
        // Up to 15 entries fit on the list's rows, so there is nothing to scroll to.
        if (view.entry_count > list_rows) {
            list_icon_down(view);
            draw_list();
        }
        return Outcome::stay;
    default:
        return Outcome::stay;
    }
}

// ---- keyboard ---------------------------------------------------------------
void show_focus() {
    if (list_focus) {
        show_highlighted_name();
        // The bar goes on after the name; a message waiting in the field survives this one pass.
        invert_bar();
    } else if (highlighted != no_index) {
        invert_button(highlighted);
    }
}

// Removes what show_focus drew, so every key acts on a clean screen.
void hide_focus() {
    if (list_focus) {
        invert_bar();
    } else if (highlighted != no_index) {
        invert_button(highlighted);
    }
}

// Runs between hide_focus and the next show_focus, while the bar is off the screen. The list is
// redrawn only when it has scrolled; otherwise moving bar_row is enough.
void move_bar(void (*movement)(ListView&)) {
    const int first = view.first_visible;
    movement(view);
    if (view.first_visible != first)
        draw_list();
}

// Each round draws the focus, waits for a key and takes the focus off before acting, so that
// actions may redraw the list. Moving keys only change state; Enter and Esc set an action, with
// 0xFFFF meaning none.
Outcome keyboard_loop(const Request& request) {
    highlighted = new_drive_button;
    for (;;) {
        show_focus();
        const KeyCode key = read_key(true);
        hide_focus();
        std::uint16_t action = 0xFFFF;
        switch (key) {
        case key_tab:
        case key_down:
            if (list_focus) {
                move_bar(list_bar_down);
            } else {
                // Wraps round the six buttons: after 5 comes 0. Going up adds 5 instead of taking
                // 1, so 0 leads to 5 without a negative remainder.
                highlighted = (highlighted + 1) % keyboard_button_count;
            }
            break;
        case key_up:
            if (list_focus) {
                move_bar(list_bar_up);
            } else {
                highlighted = (highlighted + keyboard_button_count - 1) % keyboard_button_count;
            }
            break;
        case key_right:
            // bar_row is kept, so key_left returns to the same entry.
            list_focus = false;
            break;
        case key_left:
            if (!list_focus && view.entry_count > 0) {
                list_focus = true;
                if (view.bar_row == no_row)
                    view.bar_row = 0;
            }
            break;
        case key_pgup:
            if (list_focus)
                move_bar(list_page_up);
            break;
        case key_pgdn:
            if (list_focus)
                move_bar(list_page_down);
            break;
        case key_enter:
            // With the focus on the list Enter means open; on the buttons the index is itself the
            // action.
            action = list_focus ? std::uint16_t(open_button) : std::uint16_t(highlighted);
            break;
        case key_esc:
            action = cancel_button;
            break;
        default:
            break;
        }
        if (action == 0xFFFF)
            continue;
        // Opening from the list makes Load or Save the current button, so that is where key_right
        // lands afterwards.
        highlighted = action;
        const Outcome outcome = run_action(action, request);
        if (outcome != Outcome::stay)
            return outcome;
    }
}

// ---- mouse ------------------------------------------------------------------
int list_row_under_pointer() {
    const int x = mouse_x / 2, y = mouse_y;
    if (x < list_left_pixel || x > list_right_pixel || y < list_top_line || y > list_bottom_line)
        return no_row;
    const int row = (y - list_top_line) / 8;
    return view.first_visible + row < view.entry_count ? row : no_row;
}

// Takes the bar off the old row before bar_row changes and puts it on the new one. With no_row on
// either side that invert_bar does nothing, so this also shows or removes the bar.
void move_mouse_bar(int row) {
    if (row == view.bar_row)
        return;
    invert_bar();
    view.bar_row = row;
    invert_bar();
}

// Follows the left button through left_button_history: 1 is handled as a new press, 3 as held and
// 2 as the release. Pressing and dragging only move highlights; the action runs on release.
Outcome mouse_loop(const Request& request) {
    highlighted = no_index;
    for (;;) {
        read_mouse_state();
        switch (left_button_history) {
        case 1: {
            const int button = hit_test_button();
            if (button != no_index) {
                highlighted = button;
                invert_button(highlighted);
            } else if (const int row = list_row_under_pointer(); row != no_row) {
                move_mouse_bar(row);
            }
            break;
        }
        case 3: {
            const int button = hit_test_button();
            // A lit button stays lit until the pointer is off all buttons, and dragging off it
            // cancels the press. While none is lit, the drag may light a button or move the bar,
            // which disappears when the pointer leaves the entries.
            if (highlighted != no_index) {
                if (button == no_index) {
                    invert_button(highlighted);
                    highlighted = no_index;
                }
            } else if (button != no_index) {
                highlighted = button;
                invert_button(highlighted);
            } else {
                move_mouse_bar(list_row_under_pointer());
            }
            break;
        }
        case 2: {
            std::uint16_t action = 0xFFFF;
            if (highlighted != no_index) {
                // The button is restored and forgotten before its action runs, so the next press
                // starts with none lit.
                invert_button(highlighted);
                action = dialog.buttons[highlighted].value;
                highlighted = no_index;
            } else if (view.bar_row != no_row) {
                // Letting go on an entry opens it at once, without the Load button.
                action = open_button;
            }
            if (action == 0xFFFF)
                break;
            // The bar belongs to the press; only opening uses it.
            if (action != open_button)
                move_mouse_bar(no_row);
            // The page icons redraw the rows but leave bar_row alone, which is why the bar has to
            // be gone by now.
            const Outcome outcome = run_action(action, request);
            if (outcome != Outcome::stay)
                return outcome;
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

// ---- the dialog -------------------------------------------------------------
bool run_file_dialog(FileDialogMode mode, const char* title, std::span<const char* const> patterns,
                     char (&path)[path_buffer_size], ChosenPathCheck check_chosen_path) {
    // The state outlives a run: a message left over from the last one would otherwise suppress the
    // first name shown.
    field_holds_message = false;
    const Request request{patterns, path, check_chosen_path};

    // A local copy, because the label depends on the mode. It lives until this function returns
    // and so outlasts both loops.
    ButtonRecord buttons[mouse_button_count];
    std::copy(std::begin(file_dialog_buttons), std::end(file_dialog_buttons), buttons);
    buttons[open_button].text = mode == FileDialogMode::save ? save_label : load_label;
    WindowRecord window = file_dialog_window;
    window.text = title;
    window.button_count = mouse_in_use ? mouse_button_count : keyboard_button_count;
    window.buttons = buttons;
    hide_pointer();
    // Has to come before draw_window, or the saved screen would already contain the dialog.
    copy_screen_to_background();
    draw_window(window);
    draw_frame_box(11, 52, 14, 16);
    draw_frame_box(43, 164, 14, 2);
    if (mouse_in_use) {
        draw_page_icon(icon_up_line, true);
        draw_page_icon(icon_down_line, false);
    }
    show_pointer();

    // The error window has been shown by now, so the caller just sees a cancelled dialog.
    if (!read_folder(request))
        return false;
    const Outcome outcome = mouse_in_use ? mouse_loop(request) : keyboard_loop(request);
    return outcome == Outcome::chosen;
}

} // namespace maker
