// A machine for the picture commands' unit tests: a fresh host folder as
// drive C (and more drives when asked), a FakeHost, the machine installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/machine.h"
#include "tests/platform/fake_host.h"

namespace maker_test {

namespace fs = std::filesystem;

inline fs::path make_temp_folder() {
    std::string pattern = (fs::temp_directory_path() / "tess-functions-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return made != nullptr ? fs::path(made) : fs::path();
}

inline void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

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
            const fs::path folder = make_temp_folder();
            folders_.push_back(folder);
            config.drives.push_back({drive.letter, folder.string(), drive.read_only});
        }
        machine_ = std::make_unique<pc::Machine>(config, host_);
        pc::install_machine(machine_.get());
    }
    ~MachineFixture() {
        pc::install_machine(nullptr);
        machine_.reset();
        for (const fs::path& folder : folders_) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    }
    MachineFixture(const MachineFixture&) = delete;
    MachineFixture& operator=(const MachineFixture&) = delete;

    const fs::path& folder(int index = 0) const { return folders_[index]; }
    pc::Machine& machine() { return *machine_; }
    pc::FakeHost& host() { return host_; }

  private:
    pc::FakeHost host_;
    std::vector<fs::path> folders_;
    std::unique_ptr<pc::Machine> machine_;
};

} // namespace maker_test
