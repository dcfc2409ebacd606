// A machine for unit tests and benchmarks: the chosen adapter, no mouse, a
// FakeHost, drive C on a fresh temporary folder (removed afterwards),
// installed for the services from construction to destruction.
#pragma once

#include <string>

#include "tests/platform/fake_host.h"
#include "tests/support/machine_builder.h"

namespace test_support {

class ScratchMachine : public FakeMachine {
  public:
    explicit ScratchMachine(pc::AdapterKind adapter, const char* name = "tess-test")
        : FakeMachine(MachineBuilder()
                          .adapter(adapter)
                          .mouse(pc::MouseSetup::none)
                          .drive('C')
                          .folder_prefix(name)) {}

    // Drive C's folder.
    std::string folder() const { return FakeMachine::folder().string(); }
};

} // namespace test_support

namespace pc {

using test_support::ScratchMachine;

} // namespace pc
