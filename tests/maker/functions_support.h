// A machine for the picture commands' unit tests: a fresh host folder as
// drive C (and more drives when asked), a FakeHost, the machine installed.
#pragma once

#include <filesystem>
#include <vector>

#include "tests/platform/fake_host.h"
#include "tests/support/files.h"
#include "tests/support/machine_builder.h"
#include "tests/support/temp_folder.h"

namespace maker_test {

constexpr const char* folder_prefix = "tess-functions";

} // namespace maker_test

namespace test_support {

// One machine with a folder per drive; drive C unless told otherwise.
// folder(i) is the i-th drive's.
class MachineFixture : public FakeMachine {
  public:
    explicit MachineFixture(const std::vector<FreshDrive>& drives = {{'C'}})
        : FakeMachine(MachineBuilder().drives(drives).folder_prefix(maker_test::folder_prefix)) {}
};

} // namespace test_support

namespace maker_test {

namespace fs = std::filesystem;

using DriveSpec = test_support::FreshDrive;
using test_support::MachineFixture;
using test_support::read_bytes;
using test_support::TempFolder;
using test_support::write_bytes;

} // namespace maker_test
