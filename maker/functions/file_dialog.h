// The maker's one file chooser: the current drive and directory, a list of
// sub-directories and of the files matching the caller's patterns, buttons
// for changing drive, making a directory, opening, cancelling and going up,
// and a field for typing a name.  It changes the current drive and
// directory as the user moves and leaves them there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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
bool run_file_dialog(FileDialogMode mode, const char* title,
                     std::span<const char* const> patterns, char (&path)[path_buffer_size],
                     ChosenPathCheck check_chosen_path = nullptr);

// ---- the parts that tests look at ----------------------------------------------------
// Fills the list as the dialog does: the sub-directories of the current
// directory, then the files of each pattern, at most 512 entries, sorted.
// False (with the DOS error in `error`) when the current directory cannot be
// had or a listing holds only ".".
bool read_file_list(std::span<const char* const> patterns, FileEntry* list, int& count,
                    std::string& directory, std::uint16_t& error);

// "  New Drive": the next drive after the current one that answers; it is
// made current.  After one full cycle with no answer the current drive is
// left as it was.  Returns the current drive afterwards (0 = A).
int probe_next_drive();

} // namespace maker
