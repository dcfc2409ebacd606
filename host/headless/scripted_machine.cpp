/*
 * Runs a callable on a machine driven by a script and turns the way it ends into an exit code. The
 * constructor parses the script, builds the host and then the machine on top of it, and installs
 * that machine globally until the destructor removes it.
 */
#include "host/headless/scripted_machine.h"

#include <stdexcept>

#include "host/common/run_stopped.h"

namespace host {
namespace {

constexpr int watchdog_seconds = 60;

Script parse_or_throw(std::string_view text) {
    std::string error;
    auto script = parse_script(text, "script", error);
    if (!script)
        throw std::invalid_argument(error);
    return std::move(*script);
}

} // namespace

ScriptedMachine::ScriptedMachine(std::string_view script, const pc::MachineConfig& config)
    : host_(std::make_unique<HeadlessHost>(parse_or_throw(script))),
      machine_(std::make_unique<pc::Machine>(config, *host_)) {
    pc::install_machine(machine_.get());
    host_->start_watchdog(watchdog_seconds);
}

ScriptedMachine::~ScriptedMachine() {
    pc::install_machine(nullptr);
}

int ScriptedMachine::run(const std::function<void()>& program) {
    // Installed again because another ScriptedMachine may have replaced or removed the global one
    // since construction.
    pc::install_machine(machine_.get());
    stop_reason_.clear();
    int code = 0;
    try {
        program();
    } catch (const pc::ProgramExit& exit) {
        code = exit.code;
    } catch (const RunStopped& stopped) {
        code = stopped.code;
        stop_reason_ = stopped.reason;
    }
    // Reached after a normal return or either caught exception; any other exception passes to the
    // caller and skips it.
    host_->finish(*machine_, code);
    return code;
}

pc::Frame ScriptedMachine::frame() {
    pc::Frame frame;
    pc::compose_frame(*machine_, frame);
    return frame;
}

} // namespace host
