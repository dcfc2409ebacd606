// What the fuzz targets share: a scratch folder that is drive C, one machine
// per adapter kept for the whole run (building one per input would cost more
// than the reader under test), and small helpers to cut an input into parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "tests/platform/fake_host.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fuzz {

// The scratch folder, made on first use and removed when the run ends.
inline const std::filesystem::path& scratch_folder() {
    // Held by a plain pointer and removed by an exit handler, so no static
    // destructor takes it away while the kept machines still use it.
    static test_support::TempFolder* folder = nullptr;
    if (folder == nullptr) {
        folder = new test_support::TempFolder("tess-fuzz");
        std::atexit([] { delete folder; });
    }
    return folder->path();
}

inline void write_scratch_file(const std::string& name, const std::uint8_t* data,
                               std::size_t size) {
    test_support::write_text(scratch_folder() / name,
                             std::string_view(reinterpret_cast<const char*>(data), size));
}

// A machine with drive C on the scratch folder and no mouse, installed for
// the services.  Machines live until the process ends.
inline pc::Machine& machine_for(pc::AdapterKind adapter) {
    struct Kept {
        pc::FakeHost host;
        std::unique_ptr<pc::Machine> machine;
    };
    static std::map<pc::AdapterKind, std::unique_ptr<Kept>> machines;
    std::unique_ptr<Kept>& kept = machines[adapter];
    if (!kept) {
        kept = std::make_unique<Kept>();
        pc::MachineConfig config;
        config.adapter = adapter;
        config.mouse = pc::MouseSetup::none;
        config.drives.push_back(pc::DriveMount{'C', scratch_folder().string(), false});
        kept->machine = std::make_unique<pc::Machine>(config, kept->host);
    }
    kept->host.events.clear();
    kept->host.tones.clear();
    pc::install_machine(kept->machine.get());
    return *kept->machine;
}

// Takes one byte off the front of the input (0 when it is empty).
inline std::uint8_t take_byte(const std::uint8_t*& data, std::size_t& size) {
    if (size == 0)
        return 0;
    --size;
    return *data++;
}

} // namespace fuzz
