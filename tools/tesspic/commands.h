// The toolkit's subcommands and their shared argument handling.
#pragma once

#include <string>
#include <vector>

#include "tools/tesspic/file_io.h"

namespace tesspic {

enum ExitCode { exit_ok = 0, exit_bad_file = 1, exit_usage = 2 };

struct Command {
    const char* name;
    const char* help; // the text of `tesspic NAME --help`
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<Command>& commands();
int run_command(const Command& command, const std::vector<std::string>& args);

int info_command(const std::vector<std::string>& args);
int show_command(const std::vector<std::string>& args);
int make_command(const std::vector<std::string>& args);
int convert_command(const std::vector<std::string>& args);
int palette_command(const std::vector<std::string>& args);

// Prints "tesspic NAME: MESSAGE" on stderr and returns `code`.
int fail(const char* command, const std::string& message, int code);

} // namespace tesspic
