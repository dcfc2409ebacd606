// The maker's one file chooser: the current drive and directory, a list of
// sub-directories and of the files matching the caller's patterns, buttons
// for changing drive, making a directory, opening, cancelling and going up,
// and a field for typing a name.  It changes the current drive and
// directory as the user moves and leaves them there.
#pragma once

#include <cstdint>
#include <span>

#include "maker/functions/file_list.h"

namespace maker {

enum class FileDialogMode { load, save };

// Checks a path before the dialog returns it: nullptr when it may be
// chosen, else a short message (at most 13 characters) that the name field
// shows while the dialog goes on.
using ChosenPathCheck = const char* (*)(const char* path);

// Runs the dialog; true with the chosen file's full path in `path`
// (drive letter, colon, backslash, directories, name), false when
// cancelled.  The window stays on the screen for the caller to remove with
// restore_window_area.
bool run_file_dialog(FileDialogMode mode, const char* title, std::span<const char* const> patterns,
                     char (&path)[path_buffer_size], ChosenPathCheck check_chosen_path = nullptr);

} // namespace maker
