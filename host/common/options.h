// The emulated machine's settings and the host's, as given on the command
// line of tessellon, tessforge (and the machine part of tesspic).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/machine_types.h"

namespace host {

struct HostOptions {
    pc::MachineConfig machine;
    bool time_given = false; // --time (else the host clock seeds the run)
    int scale = 0;           // --scale N; 0 = fit the desktop
    bool fullscreen = false; // --fullscreen
    bool aspect = true;      // false with --no-aspect
    bool headless = false;   // --headless
    std::string script;      // --script FILE
    std::string trace;       // --trace FILE
    bool help = false, version = false;
    // A line the user should see at the start (drive C: read-only, say):
    // hosts with a window show it there too, not only on the terminal.
    std::string notice;
};

// Parses argv.  On a bad option or value returns nullopt and sets `error` to
// one line (without the program name).
std::optional<HostOptions> parse_options(int argc, char** argv, std::string& error);

// The adapter of an --adapter name ("cga", "vga", ...); false for others.
bool adapter_by_name(const std::string& name, pc::AdapterKind& kind);

// The --help text of a program.
std::string usage_text(const std::string& program);

} // namespace host
