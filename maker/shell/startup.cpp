// The maker's start-up, its command loop and its critical-error handler.
#include <cstring>
#include <string>

#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "maker/shell/shell.h"
#include "maker/shell/windows.h"
#include "picture/screen_formats.h"
#include "platform/dos/dos.h"
#include "platform/pc.h"

namespace maker {

namespace {

constexpr int monochrome_text_mode = 7;
constexpr char display_check_message[] =
    "This program requires at least a CGA graphics adapter to run.\r\n$";

// The first title that can be chosen.
void select_first_menu() {
    for (int i = 0; i < menu_table.menu_count; ++i) {
        if (menu_table.menus[i].enabled == 1) {
            current_menu = i;
            break;
        }
    }
    current_item_code = item_code(current_menu + 1, 0);
}

// Drive letter, colon, backslash, then the directory as DOS reports it.  A
// directory too long for the buffer leaves just the drive's root.
void store_start_path() {
    const int drive = pc::dos::get_current_drive();
    std::string directory;
    std::uint16_t error = 0;
    if (!pc::dos::get_current_directory(0, directory, error))
        directory.clear();
    std::string path = std::string(1, static_cast<char>('A' + drive)) + ":\\";
    if (path.size() + directory.size() < path_size)
        path += directory;
    std::memset(start_path, 0, path_size);
    path.copy(start_path, path_size - 1);
}

auto& handling_critical_error = globals.handling_critical_error;
auto& picture_covered = globals.picture_covered;

} // namespace

void start_up() {
    // On a colour display the retrace shows at 3DAh whatever text mode the
    // BIOS reports; the program runs in mode 4 there in any case.
    if (pc::bios_get_video_mode() == monochrome_text_mode) {
        pc::dos_print_string(display_check_message);
        pc::terminate(0);
    }
    reset_globals(); // every global its start value; the picture is clear
    enter_graphics_mode();
    select_first_menu();
    pc::dos::set_critical_error_handler(critical_error_handler);
    store_start_path();
    if (!detect_mouse_driver())
        set_menu_field(select_mouse_item, MenuField::enabled, 0);
    draw_menu_bar();
    set_palette_registers(picture::maker_standard_palette);
    fill_desktop();

    run_dialog(title_window, true);
    restore_window_area();
    select_and_open_menu(0);
    // Before the first command the desktop, not the picture, is the screen.
    picture_covered = false;
}

void command_loop_step() {
    if (mouse_in_use)
        read_mouse_state();
    menu_step();
    if (picture_covered) {
        picture_covered = false;
        hide_pointer();
        copy_picture_to_screen();
        draw_menu_bar(); // under keyboard control it inverts the current title too
        show_pointer();
    }
    if (command_done) {
        command_done = false;
        if (!mouse_in_use)
            invert_current_title();
    }
}

void maker_program() {
    start_up();
    for (;;)
        command_loop_step();
}

pc::dos::CriticalAction critical_error_handler(const pc::dos::CriticalError&) {
    // A device error raised by the box's own requests fails at once.
    if (handling_critical_error)
        return pc::dos::CriticalAction::fail;
    handling_critical_error = true;
    // Given back afterwards, so the interrupted command's own dialog still
    // answers to its buttons and its text lands where it did.
    const DialogState saved_dialog = dialog;
    const TextState saved_text = globals.text;
    draw_target = DrawTarget::screen;

    switch_to_keyboard_control();
    fill_desktop();
    picture_covered = true;
    run_dialog(io_error_window, true);
    restore_window_area();

    dialog = saved_dialog;
    globals.text = saved_text;
    handling_critical_error = false;
    return pc::dos::CriticalAction::fail;
}

} // namespace maker
