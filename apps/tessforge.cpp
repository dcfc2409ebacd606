// tessforge: the puzzle-picture maker.
#include "host/run/run.h"
#include "maker/shell/shell.h"

// maker::maker_program is only passed on here; host::run_program's result is the exit code.
int main(int argc, char** argv) {
    return host::run_program(argc, argv,
                             host::ProgramInfo{"tessforge", "Tessforge", maker::maker_program});
}
