// The folders the commands remember between runs: each command's dialog
// opens where its last choice was made.
#pragma once

#include "maker/functions/file_list.h"

namespace maker {

// Makes the folder's drive current and changes to the folder; failures are
// ignored.  An empty folder changes nothing.
void return_to_folder(const char* folder);

// The chosen path cut just before its last backslash ("A:" for a file in
// the root of drive A) into `folder`.
void remember_folder(const char* path, char (&folder)[path_buffer_size]);

} // namespace maker
