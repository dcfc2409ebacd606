// A machine for the picture tests: the chosen adapter, drive C on a fresh
// temporary folder (removed afterwards), installed for the services.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../platform/fake_host.h"
#include "platform/display/display.h"
#include "platform/machine.h"

namespace picture_test {

// A test name from a table case's description.
inline std::string case_name(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class PictureMachine {
  public:
    explicit PictureMachine(pc::AdapterKind adapter) {
        char pattern[] = "/tmp/tess-picture-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        pc::MachineConfig config;
        config.adapter = adapter;
        config.mouse = pc::MouseSetup::none;
        config.drives.push_back(pc::DriveMount{'C', folder_, false});
        machine_ = std::make_unique<pc::Machine>(config, host_);
        pc::install_machine(machine_.get());
    }
    ~PictureMachine() {
        pc::install_machine(nullptr);
        machine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PictureMachine(const PictureMachine&) = delete;
    PictureMachine& operator=(const PictureMachine&) = delete;

    pc::Display& display() { return machine_->display(); }
    pc::FakeHost& host() { return host_; }
    const std::string& folder() const { return folder_; }

    // A file in drive C's root; the name as DOS will show it.
    void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(folder_ + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<std::string> trace_of(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& e : host_.events)
            if (e.rfind(prefix, 0) == 0)
                found.push_back(e);
        return found;
    }

  private:
    pc::FakeHost host_;
    std::string folder_;
    std::unique_ptr<pc::Machine> machine_;
};

} // namespace picture_test
