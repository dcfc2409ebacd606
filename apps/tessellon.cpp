/*
 * Runs player::run_player through host::run_program, whose result is the exit code.
 */
#include "host/run/run.h"
#include "player/start_up.h"

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"tessellon", "Tessellon", player::run_player});
}
