// A machine with a fake host, installed for the graphics kernel, all four
// built-in drivers registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/display/display.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "tests/platform/fake_host.h"

namespace pc {

class GraphicsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        bgi::reset_graphics_kernel();
        install_machine(nullptr);
    }

    void fit(AdapterKind adapter) {
        bgi::reset_graphics_kernel();
        install_machine(nullptr);
        machine_.reset();
        MachineConfig config;
        config.adapter = adapter;
        machine_ = std::make_unique<Machine>(config, host_);
        install_machine(machine_.get());
        for (auto d : {bgi::BuiltinDriver::cga, bgi::BuiltinDriver::att, bgi::BuiltinDriver::egavga,
                       bgi::BuiltinDriver::herc})
            bgi::registerbgidriver(d);
    }

    // Fits the adapter and opens the mode; fails the test when it does not open.
    void open(AdapterKind adapter, int driver, int mode) {
        fit(adapter);
        bgi::initgraph(&driver, &mode, "");
        ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    }

    Display& display() { return machine_->display(); }

    FakeHost host_;
    std::unique_ptr<Machine> machine_;
};

} // namespace pc
