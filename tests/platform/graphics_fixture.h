// A machine with a fake host, installed for the graphics kernel, all four
// built-in drivers registered.
#pragma once

#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/graphics/graphics.h"
#include "tests/support/machine_builder.h"

namespace test_support {

class GraphicsTest : public ::testing::Test {
  protected:
    void TearDown() override { bgi::reset_graphics_kernel(); }

    void fit(pc::AdapterKind adapter) {
        bgi::reset_graphics_kernel();
        machine_.refit(adapter);
        for (auto d : {bgi::BuiltinDriver::cga, bgi::BuiltinDriver::att, bgi::BuiltinDriver::egavga,
                       bgi::BuiltinDriver::herc})
            bgi::registerbgidriver(d);
    }

    // Fits the adapter and opens the mode; fails the test when it does not open.
    void open(pc::AdapterKind adapter, int driver, int mode) {
        fit(adapter);
        bgi::initgraph(&driver, &mode, "");
        ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    }

    pc::Display& display() { return machine_.machine().display(); }

    FakeMachine machine_;
    // The one host of every machine fitted.
    FakeHost& host_ = machine_.host();
};

} // namespace test_support

namespace pc {

using test_support::GraphicsTest;

} // namespace pc
