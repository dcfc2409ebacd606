// Reading a folder for the file dialog, and the search for the next drive.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "maker/functions/file_list.h"

namespace maker {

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
