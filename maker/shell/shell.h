// The maker's program: start-up, the command loop and the DOS critical-error
// handler.  The shell's own menu handlers are declared in commands.h.
#pragma once

#include "platform/dos/dos.h"

namespace maker {

// The DOS program: runs until a confirmed Quit (or the display check) ends it.
void maker_program();

// Start-up up to the command loop (display check, graphics mode, menu bar,
// title window, the " ? " pull-down opened).
void start_up();
// One pass of the command loop.
void command_loop_step();

// Installed for interrupt 24h for the whole run: shows the I/O error box and
// fails the DOS request.
pc::dos::CriticalAction critical_error_handler(const pc::dos::CriticalError& error);

// The shell's windows.
struct WindowRecord;
extern const WindowRecord title_window;
extern const WindowRecord about_window;
extern const WindowRecord help_window;
extern const WindowRecord quit_window;
extern const char* const help_pages[3];

} // namespace maker
