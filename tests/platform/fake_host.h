// pc::FakeHost, the name the platform's tests know the unit tests' host by
// (tests/support/fake_host.h).
#pragma once

#include "tests/support/fake_host.h"

namespace pc {

using test_support::FakeHost;

} // namespace pc
