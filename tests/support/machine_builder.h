// The machines of unit tests and benchmarks, all made by one builder:
// adapter, mouse, start directory and drives, each drive a fresh folder that
// goes with the machine.  Three kinds stand on it:
//
//     using test_support::MachineBuilder;
//     FakeMachine m(MachineBuilder().adapter(pc::AdapterKind::cga).drive('C').drive('A', true));
//     test_support::write_bytes(m.folder(1) / "X.PIC", bytes);   // drive A's folder
//     EXPECT_EQ(m.host().events.back(), "mode 1 1");             // a FakeHost's trace
//
//     ScriptedTestMachine s("key Esc\n", MachineBuilder().drive('C'));  // host::ScriptedMachine
//     DosKernel k(MachineBuilder().drive('C'));                         // DOS services alone
//     k.start();
//
// The fixtures beside the tests (ScratchMachine, MachineFixture,
// ShellMachine, DosTest, ...) are these with the settings their tests share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/headless/scripted_machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_bind.h"
#include "platform/dos/posix_calls.h"
#include "platform/machine.h"
#include "tests/support/fake_host.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace test_support {

// A drive on a fresh folder of its own.
struct FreshDrive {
    char letter;
    bool read_only = false;
};

// What a machine is made of: adapter, mouse and drives, with the settings
// of a MachineConfig as the start.  No drives at all: drive C is the
// current folder.
class MachineBuilder {
  public:
    // Adapter, mouse, start directory, and drives on folders the test made
    // itself; the fresh drives are mounted after these.
    MachineBuilder& config(const pc::MachineConfig& config) {
        config_ = config;
        return *this;
    }
    MachineBuilder& adapter(pc::AdapterKind adapter) {
        config_.adapter = adapter;
        return *this;
    }
    MachineBuilder& mouse(pc::MouseSetup mouse) {
        config_.mouse = mouse;
        return *this;
    }
    MachineBuilder& drive(char letter, bool read_only = false) {
        drives_.push_back({letter, read_only});
        return *this;
    }
    MachineBuilder& drives(const std::vector<FreshDrive>& drives) {
        drives_.insert(drives_.end(), drives.begin(), drives.end());
        return *this;
    }
    // The scratch folder's name starts with this.
    MachineBuilder& folder_prefix(std::string_view prefix) {
        prefix_ = prefix;
        return *this;
    }

    const pc::MachineConfig& config() const { return config_; }
    const std::vector<FreshDrive>& drives() const { return drives_; }
    const std::string& folder_prefix() const { return prefix_; }

  private:
    pc::MachineConfig config_;
    std::vector<FreshDrive> drives_;
    std::string prefix_ = "tess-test";
};

// The host side of a builder's fresh drives: a scratch folder holding one
// folder per drive (named after the letter, in lower case, so tests may add
// folders beside them), and the configuration that mounts them.  The
// folders are removed when this goes.  The machines below take it as their
// first base, so the folders are there before a machine and outlive it.
class ScratchDrives {
  public:
    explicit ScratchDrives(const MachineBuilder& builder) : config_(builder.config()) {
        if (builder.drives().empty())
            return;
        scratch_.emplace(builder.folder_prefix());
        for (const FreshDrive& drive : builder.drives()) {
            folders_.push_back(scratch_->path() / folder_name(drive.letter));
            std::filesystem::create_directories(folders_.back());
            config_.drives.push_back({drive.letter, folders_.back().string(), drive.read_only});
        }
    }

    const pc::MachineConfig& config_with_drives() const { return config_; }
    // The folder that holds the drives' folders (only with fresh drives).
    const std::filesystem::path& scratch() const { return scratch_.value().path(); }
    // The host folder of the builder's index-th fresh drive.
    const std::filesystem::path& folder(std::size_t index = 0) const { return folders_.at(index); }

  private:
    // The letter in lower case, whatever the host's locale.
    static std::string folder_name(char letter) {
        const bool upper = letter >= 'A' && letter <= 'Z';
        return std::string(1, upper ? static_cast<char>(letter - 'A' + 'a') : letter);
    }

    std::optional<TempFolder> scratch_;
    std::vector<std::filesystem::path> folders_;
    pc::MachineConfig config_;
};

// A machine on a FakeHost, installed for the services from construction to
// destruction.
class FakeMachine : public ScratchDrives {
  public:
    explicit FakeMachine(const MachineBuilder& builder = {}) : ScratchDrives(builder) {
        build(config_with_drives());
    }
    ~FakeMachine() {
        pc::install_machine(nullptr);
        machine_.reset();
    }
    FakeMachine(const FakeMachine&) = delete;
    FakeMachine& operator=(const FakeMachine&) = delete;

    // Puts in a new machine with another adapter, on the same host and drives.
    void refit(pc::AdapterKind adapter) {
        pc::MachineConfig config = machine_->config();
        config.adapter = adapter;
        build(config);
    }

    pc::Machine& machine() { return *machine_; }
    FakeHost& host() { return host_; }
    const FakeHost& host() const { return host_; }
    // A file in the first drive's root, the name as DOS will show it.
    // Returns its host path.
    std::string write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::string path = (folder() / name).string();
        write_bytes(path, bytes);
        return path;
    }

    // The trace lines that start with `prefix`.
    std::vector<std::string> trace_of(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const std::string& event : host_.events)
            if (event.starts_with(prefix))
                found.push_back(event);
        return found;
    }

  private:
    void build(const pc::MachineConfig& config) {
        pc::install_machine(nullptr);
        machine_.reset();
        machine_ = std::make_unique<pc::Machine>(config, host_);
        pc::install_machine(machine_.get());
    }

    FakeHost host_;
    std::unique_ptr<pc::Machine> machine_;
};

// host::ScriptedMachine on the builder's drives: the program's routines run
// under a script, with the trace and the frame to check.
class ScriptedTestMachine : public ScratchDrives {
  public:
    explicit ScriptedTestMachine(std::string_view script = {}, const MachineBuilder& builder = {})
        : ScratchDrives(builder), machine_(script, config_with_drives()) {}

    host::ScriptedMachine& machine() { return machine_; }
    int run(const std::function<void()>& program) { return machine_.run(program); }

  private:
    host::ScriptedMachine machine_;
};

// The DOS kernel alone, with no machine around it, bound for the pc::dos
// services once started.
class DosKernel : public ScratchDrives {
  public:
    explicit DosKernel(const MachineBuilder& builder) : ScratchDrives(builder) {}
    ~DosKernel() {
        pc::dos::bind(nullptr);
        pc::dos::set_fault_hook({});
        dos_.reset();
    }
    DosKernel(const DosKernel&) = delete;
    DosKernel& operator=(const DosKernel&) = delete;

    // A new kernel over `config`; one without drives gets the builder's.
    void start(pc::MachineConfig config = {}) {
        if (config.drives.empty())
            config.drives = config_with_drives().drives;
        pc::dos::bind(nullptr);
        dos_ = std::make_unique<pc::Dos>(config, host_);
        pc::dos::bind(dos_.get());
    }

  private:
    FakeHost host_;
    std::unique_ptr<pc::Dos> dos_;
};

} // namespace test_support
