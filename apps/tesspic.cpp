// tesspic: inspect, show, make and convert the pictures, puzzles and clip-art
// libraries that tessellon and tessforge read and write.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tesspic/commands.h"

namespace {

// This text is not built from tesspic::commands(), so a new command needs its line added here by
// hand.
const char* const overview =
    "usage: tesspic COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  info FILE...                 what each file is and whether it is well-formed\n"
    "  show FILE -o OUT.png         the picture as the player shows it (a clip-art\n"
    "                               library as a contact sheet)\n"
    "  make IN -o OUT               a photo, drawing or picture as a four-colour\n"
    "                               puzzle picture\n"
    "  convert IN -o OUT            between the screen picture formats (and to ILBM)\n"
    "  palette FILE PALETTE [-o OUT]\n"
    "                               set a raw picture's palette bytes (maker, player,\n"
    "                               cga0, cga1, none or four values)\n"
    "\n"
    "'tesspic COMMAND --help' tells more.  Exit codes: 0 done, 1 a bad or unreadable\n"
    "file, 2 bad usage.\n";

} // namespace

int main(int argc, char** argv) {
    // A missing command is bad usage, so the text goes to stderr; asked for by name, it goes to
    // stdout with exit code 0.
    if (argc < 2) {
        std::fputs(overview, stderr);
        return 2;
    }
    std::string command = argv[1];
    // With no arguments after the command the range is empty. A --help after a command stays in
    // args and is left to run_command.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(overview, stdout);
        return 0;
    }
    if (command == "--version") {
        // TESS_VERSION must expand to a string literal, since it is joined to the text before it.
        std::puts("tesspic " TESS_VERSION);
        return 0;
    }
    // Names must match exactly, including case; the first match runs and its result is the exit
    // code.
    for (const tesspic::Command& c : tesspic::commands())
        if (command == c.name)
            return tesspic::run_command(c, args);
    std::fprintf(stderr, "tesspic: unknown command '%s' (try 'tesspic --help')\n", command.c_str());
    return 2;
}
