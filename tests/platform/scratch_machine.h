// A machine for unit tests and benchmarks: the chosen adapter, no mouse, a
// FakeHost, drive C on a fresh temporary folder (removed afterwards),
// installed for the services from construction to destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fake_host.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace pc {

class ScratchMachine {
  public:
    explicit ScratchMachine(AdapterKind adapter, const char* name = "tess-test") : folder_(name) {
        MachineConfig config;
        config.adapter = adapter;
        config.mouse = MouseSetup::none;
        config.drives.push_back(DriveMount{'C', folder_.str(), false});
        machine_ = std::make_unique<Machine>(config, host_);
        install_machine(machine_.get());
    }
    ~ScratchMachine() {
        install_machine(nullptr);
        machine_.reset();
    }
    ScratchMachine(const ScratchMachine&) = delete;
    ScratchMachine& operator=(const ScratchMachine&) = delete;

    Machine& machine() { return *machine_; }
    FakeHost& host() { return host_; }
    const FakeHost& host() const { return host_; }
    std::string folder() const { return folder_.str(); }

    // A file in drive C's root; the name as DOS will show it.  Returns its
    // host path.
    std::string write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::string path = folder_.file(name);
        test_support::write_bytes(path, bytes);
        return path;
    }

    // The trace lines that start with `prefix`.
    std::vector<std::string> trace_of(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& e : host_.events)
            if (e.rfind(prefix, 0) == 0)
                found.push_back(e);
        return found;
    }

  private:
    FakeHost host_;
    test_support::TempFolder folder_;
    std::unique_ptr<Machine> machine_;
};

} // namespace pc
