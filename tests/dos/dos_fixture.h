// A DOS kernel over scratch host folders, bound so the services act on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform/fake_host.h"
#include "tests/support/files.h"
#include "tests/support/machine_builder.h"

namespace test_support {

class DosTest : public ::testing::Test {
  protected:
    DosTest()
        : kernel_(MachineBuilder().drive('C').folder_prefix("tess-dos")), base_(kernel_.scratch()),
          c_(kernel_.folder()) {}

    // Drive C: is folder c/ unless the configuration says otherwise.
    void start(pc::MachineConfig config = {}) { kernel_.start(std::move(config)); }

    // Every name a find over `pattern` reports, in order.
    std::vector<std::string> listing(const std::string& pattern, std::uint8_t attributes) {
        namespace dos = pc::dos;
        std::vector<std::string> names;
        dos::FindRecord record{};
        dos::set_disk_transfer_area(&record);
        std::uint16_t error = 0;
        for (bool more = dos::find_first(pattern, attributes, error); more;
             more = dos::find_next(error))
            names.push_back(record.name);
        EXPECT_EQ(error, dos::no_more_files);
        dos::set_disk_transfer_area(nullptr);
        return names;
    }

    // The whole contents of a file read through DOS, or "error N".
    std::string dos_contents(const std::string& path) {
        namespace dos = pc::dos;
        std::uint16_t handle = 0, error = 0, done = 0;
        if (!dos::open_file(path, dos::OpenMode::read, handle, error))
            return "error " + std::to_string(error);
        std::string text;
        char buffer[256];
        while (dos::read_file(handle, buffer, sizeof buffer, done, error) && done > 0)
            text.append(buffer, done);
        dos::close_file(handle, error);
        return text;
    }

    DosKernel kernel_;
    // The scratch folder, and drive C's folder c/ in it.
    std::filesystem::path base_, c_;
};

} // namespace test_support

namespace dos_test {

namespace fs = std::filesystem;
namespace dos = pc::dos;

inline std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

using test_support::DosTest;
using test_support::read_text;
using test_support::write_text;

} // namespace dos_test
