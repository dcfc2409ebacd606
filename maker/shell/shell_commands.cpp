// The shell's menu commands: About, Help and Quit.
#include "maker/shell/commands.h"
#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "maker/shell/shell.h"
#include "maker/shell/windows.h"
#include "platform/dos/dos.h"
#include "platform/pc.h"

namespace maker {

void about_command() {
    run_dialog(about_window, true);
    restore_window_area();
}

// Three pages in the one window; each later page is drawn over the one
// before, so the background saved for the first stays valid.
void help_command() {
    WindowRecord page = help_window;
    page.button_count = ok_cancel_buttons;
    page.text = help_pages[0];
    if (run_dialog(page, true) != cancel_value) {
        page.text = help_pages[1];
        if (run_dialog(page, false) != cancel_value) {
            page.button_count = ok_buttons;
            page.text = help_pages[2];
            run_dialog(page, false);
        }
    }
    restore_window_area();
}

void quit_command() {
    const std::uint16_t value = run_dialog(quit_window, true);
    restore_window_area();
    if (value != 0)
        return;

    if (start_path[0] >= 'A' && start_path[0] <= 'Z') {
        std::uint16_t error = 0;
        pc::dos::change_directory(start_path, error);
        pc::dos::select_drive(start_path[0] - 'A');
    }
    hide_pointer();
    leave_graphics_mode();
    pc::dos::set_critical_error_handler(nullptr);
    pc::terminate(0);
}

} // namespace maker
