// Where the programs keep what the user makes: the data folder that is
// drive C: unless --drive says otherwise (made and filled with the samples
// on the first start), and the pictures folder for screenshots.  Both follow
// the freedesktop base-directory and user-directory rules.
#pragma once

#include <string>

#include "platform/machine_types.h"

namespace host {

// $XDG_DATA_HOME/tessellon, or ~/.local/share/tessellon; "" when neither
// XDG_DATA_HOME (absolute) nor a home folder is known.
std::string data_folder();

// The folder of the running executable, where installed files are looked
// for; "" when it cannot be told.
std::string executable_folder();

// The installed samples beside the running executable: ../share/tessellon/
// samples from its folder (an installed tree), or share/tessellon/samples in
// it (a build tree).  "" when there are none.
std::string samples_folder();

// Drive C: when no --drive is given: the data folder, made and filled with a
// copy of `samples` when it is not there yet (a copy made whole, or none:
// without samples, or when a step of the copy fails, no folder is made).
// When it cannot be made or written, `warning` says why in one line and the
// drive is read-only: the data folder if it exists, else the samples, else
// the current folder.  Copies that earlier starts died making are removed.
pc::DriveMount default_drive(const std::string& data, const std::string& samples,
                             std::string& warning);

// Where screenshots go: `xdg-user-dir PICTURES` when that names a folder of
// its own (not the bare home folder), else the data folder, else ".".
std::string pictures_folder();

} // namespace host
