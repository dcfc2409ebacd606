// The browser edition's one module: the page passes the program's name
// first ("tessellon" or "tessforge"), then the machine's options.
#include <cstring>

#include "host/run/run.h"
#include "host/web/web_host.h"
#include "maker/shell/shell.h"
#include "player/start_up.h"

int main(int argc, char** argv) {
    const host::ProgramInfo player{"tessellon", "Tessellon", player::run_player};
    const host::ProgramInfo maker{"tessforge", "Tessforge", maker::maker_program};
    const bool wants_maker = argc > 1 && std::strcmp(argv[1], "tessforge") == 0;
    const host::ProgramInfo& program = wants_maker ? maker : player;
    // argv[1] stands in for the program's own argv[0].
    const int code = argc > 1 ? host::run_program(argc - 1, argv + 1, program)
                              : host::run_program(argc, argv, program);
    host::web_program_ended(code);
    return code;
}
