#include "tools/tesspic/commands.h"

namespace tesspic {

int show_command(const std::vector<std::string>& args) {
    (void)args;
    return fail("show", "not available yet", exit_usage);
}

} // namespace tesspic
