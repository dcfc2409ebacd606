// A machine for the picture tests (see scratch_machine.h), with its display.
#pragma once

#include <cctype>
#include <string>

#include "../platform/scratch_machine.h"
#include "platform/display/display.h"

namespace picture_test {

// A test name from a table case's description.
inline std::string case_name(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

} // namespace picture_test

namespace test_support {

class PictureMachine : public ScratchMachine {
  public:
    explicit PictureMachine(pc::AdapterKind adapter) : ScratchMachine(adapter, "tess-picture") {}
    pc::Display& display() { return machine().display(); }
};

} // namespace test_support

namespace picture_test {

using test_support::PictureMachine;

} // namespace picture_test
