// Lets the DOS services act on a given kernel instead of the installed
// machine's: for tests and tools that need files but no whole machine.
#pragma once

#include "platform/dos/dos.h"

namespace pc::dos {

void bind(Dos* dos); // nullptr: back to pc::machine().dos()

} // namespace pc::dos
