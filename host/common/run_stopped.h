// Thrown by a host from inside a program's poll or delay to end the run
// from outside the program (a headless script used up, a run that hangs).
// main() catches it like pc::ProgramExit.
#pragma once

#include <string>

namespace host {

struct RunStopped {
    int code;
    std::string reason; // empty when the ending is ordinary (script used up)
};

} // namespace host
