// host::ScriptedMachine: run a piece of a program under a scripted headless PC,
// for unit tests of the programs and for `tesspic show`.
//
//     host::ScriptedMachine pc("key Enter\nkey Esc\n");        // script text
//     int code = pc.run([] { my_menu_loop(); });               // installed while it runs
//     EXPECT_EQ(code, 3);             // 0 returned, N pc::terminate(N), 3 script used up
//     EXPECT_EQ(pc.trace().back(), "1234 exit 3");             // "MS event" lines
//     pc::Frame f = pc.frame();                                // screen + pointer
//
// The script is the one of a headless run (see headless_host.h for its
// timing rule); an empty script ends the run with 3 the first time the
// program waits for input.  A bad script line throws std::invalid_argument
// with "script:LINE: message".  The machine is installed from construction
// to destruction, so services (pc::peek, bgi::*, pc::dos::*) can also be
// called directly between runs.  A MachineConfig without drives shows the
// current folder as drive C:.  A program that spins without any platform
// call ends the test executable with code 4 after 60 s of wall time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace host {

class ScriptedMachine {
  public:
    explicit ScriptedMachine(std::string_view script = {}, const pc::MachineConfig& config = {});
    ~ScriptedMachine();
    ScriptedMachine(const ScriptedMachine&) = delete;
    ScriptedMachine& operator=(const ScriptedMachine&) = delete;

    // Runs `program` until it returns (0), calls pc::terminate (its code) or
    // waits for input with the script used up (3); 4 when it hangs in
    // virtual time.  Traces "exit CODE".
    int run(const std::function<void()>& program);

    std::vector<std::string> trace() const { return host_->trace_lines(); }
    pc::Frame frame();
    // Why the last run was stopped from outside (empty otherwise).
    const std::string& stop_reason() const { return stop_reason_; }

    pc::Machine& machine() { return *machine_; }
    HeadlessHost& host() { return *host_; }

  private:
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<pc::Machine> machine_;
    std::string stop_reason_;
};

} // namespace host
