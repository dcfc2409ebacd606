// main() of tessellon and tessforge: read the options, build the machine and
// the host (window or headless), run the DOS program, return its exit code.
#pragma once

namespace host {

struct ProgramInfo {
    const char* name;  // "tessellon"
    const char* title; // "Tessellon": the window title
    void (*entry)();   // the DOS program; ends by returning or pc::terminate
};

int run_program(int argc, char** argv, const ProgramInfo& program);

} // namespace host
