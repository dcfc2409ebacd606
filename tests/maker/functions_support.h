// A machine for the picture commands' unit tests: a fresh host folder as
// drive C (and more drives when asked), a FakeHost, the machine installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/platform/fake_host.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace maker_test {

namespace fs = std::filesystem;

using test_support::read_bytes;
using test_support::TempFolder;
using test_support::write_bytes;

constexpr const char* folder_prefix = "tess-functions";

struct DriveSpec {
    char letter;
    bool read_only = false;
};

// One machine with a temp folder per drive; drive C unless told otherwise.
class MachineFixture {
  public:
    explicit MachineFixture(std::vector<DriveSpec> drives = {{'C'}}) {
        pc::MachineConfig config;
        for (const DriveSpec& drive : drives) {
            folders_.push_back(std::make_unique<TempFolder>(folder_prefix));
            config.drives.push_back({drive.letter, folders_.back()->str(), drive.read_only});
        }
        machine_ = std::make_unique<pc::Machine>(config, host_);
        pc::install_machine(machine_.get());
    }
    ~MachineFixture() {
        pc::install_machine(nullptr);
        machine_.reset();
    }
    MachineFixture(const MachineFixture&) = delete;
    MachineFixture& operator=(const MachineFixture&) = delete;

    const fs::path& folder(int index = 0) const { return folders_[index]->path(); }
    pc::Machine& machine() { return *machine_; }
    pc::FakeHost& host() { return host_; }

  private:
    pc::FakeHost host_;
    std::vector<std::unique_ptr<TempFolder>> folders_;
    std::unique_ptr<pc::Machine> machine_;
};

} // namespace maker_test
