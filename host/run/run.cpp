/*
 * Takes a DOS-style program from its command line to its exit code. Options are parsed first, and
 * help or version requests end there. Otherwise the settings are completed and checked, a host is
 * chosen (headless, web or window), and a machine is built on that host and installed while the
 * program's entry runs. Setup failures print one message and return 2 before the entry is called.
 * Whatever code the entry leaves goes to the host's finish step and then back to the caller.
 */
#include "host/run/run.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "host/common/options.h"
#include "host/common/run_stopped.h"
#include "host/common/user_folders.h"
#include "host/headless/headless_host.h"
#include "platform/dos/dos.h"
#include "platform/machine.h"
#ifdef TESS_WINDOW
#include "host/run/window_loader.h"
#endif
#ifdef TESS_WEB
#include "host/web/web_host.h"
#endif

namespace host {
namespace {

constexpr const char* version = TESS_VERSION;
constexpr int bad_usage = 2;
constexpr int internal_error = 70;
constexpr int watchdog_seconds = 60;

void complain(const ProgramInfo& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.name, message.c_str());
}

pc::TimeOfDay host_time_of_day() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    pc::TimeOfDay t;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

// The emulated PC's settings with the defaults filled in.
pc::MachineConfig machine_config(const HostOptions& options, const char* program_name,
                                 std::string& notice) {
    pc::MachineConfig config = options.machine;
    if (config.drives.empty()) {
        // The user's own folder, never the current one: playing from a
        // checkout must not change its files.
        std::string warning;
        // Reached only when the options name no drive. A warning goes to stderr and also into
        // `notice`, which the host receives with its options.
        config.drives.push_back(default_drive(data_folder(), samples_folder(), warning));
        if (!warning.empty())
            std::fprintf(stderr, "%s: %s\n", program_name, warning.c_str());
        notice = warning;
    }
    if (!options.time_given)
        config.start_time = host_time_of_day();
    return config;
}

std::unique_ptr<pc::Host> make_host(const HostOptions& options, const ProgramInfo& program,
                                    std::string& error) {
    if (options.headless) {
        // No script file means a script with no commands, not an error; only a file that fails to
        // load gives nullopt here, with `error` already set.
        std::optional<Script> script = options.script.empty() ? std::optional<Script>(Script{})
                                                              : load_script(options.script, error);
        if (!script)
            return nullptr;
        auto headless = std::make_unique<HeadlessHost>(std::move(*script));
        if (!options.trace.empty() && !headless->open_trace(options.trace, error))
            return nullptr;
        headless->start_watchdog(watchdog_seconds);
        return headless;
    }
#if defined(TESS_WEB)
    return make_web_host(options, program.title, error);
#elif defined(TESS_WINDOW)
    return open_window_host(options, program.title, error);
#else
    (void)program;
    error = "built without a window; run with --headless";
    return nullptr;
#endif
}

// Runs the DOS program to its end; the exit code it leaves.
int run_entry(const ProgramInfo& program) {
    // Exceptions are how a run ends early: a program that exits with code 3 unwinds to the first
    // handler and 3 is returned, while a plain return gives 0. Other standard exceptions become
    // 70.
    try {
        program.entry();
        return 0;
    } catch (const pc::ProgramExit& exit) {
        return exit.code;
    } catch (const RunStopped& stopped) {
        // An empty reason ends the run without a message; the code is passed on either way.
        if (!stopped.reason.empty())
            complain(program, stopped.reason);
        return stopped.code;
    } catch (const std::exception& e) {
        complain(program, std::string("internal error: ") + e.what());
        return internal_error;
    }
}

} // namespace

int run_program(int argc, char** argv, const ProgramInfo& program) {
    std::string error;
    const std::optional<HostOptions> options = parse_options(argc, argv, error);
    if (!options) {
        complain(program, error);
        return bad_usage;
    }
    if (options->help) {
        std::fputs(usage_text(program.name).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s %s\n", program.name, version);
        return 0;
    }

    // A start directory that cannot be used is refused, not replaced by the
    // root, and before any window opens.
    HostOptions host_options = *options;
    // Must come before make_host, because it fills the notice in the copy of the options that the
    // host is given.
    const pc::MachineConfig config = machine_config(*options, program.name, host_options.notice);
    if (const std::string problem = pc::dos::config_problem(config); !problem.empty()) {
        complain(program, problem);
        return bad_usage;
    }
    std::unique_ptr<pc::Host> host = make_host(host_options, program, error);
    if (!host) {
        complain(program, error);
        return bad_usage;
    }
    std::unique_ptr<pc::Machine> machine;
    try {
        machine = std::make_unique<pc::Machine>(config, *host);
    } catch (const std::exception& e) {
        complain(program, e.what());
        return bad_usage;
    }

    // The entry takes no machine argument, so the machine has to be installed before it runs.
    pc::install_machine(machine.get());
    const int code = run_entry(program);
    // The host finishes while the machine still exists and is installed; only then is it
    // uninstalled and destroyed, ahead of the host it was built on.
    host->finish(*machine, code);
    pc::install_machine(nullptr);
    machine.reset();
    return code;
}

} // namespace host
