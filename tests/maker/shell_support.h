// A scripted machine for the maker shell's unit tests, with the shell's
// globals put back to their start values and mode 4 on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "platform/pc.h"
#include "tests/support/machine_builder.h"

namespace shell_test {

// The shell's globals as start-up leaves them, with the menu table as it
// ships and the first title current.
inline void reset_shell_state() {
    maker::reset_globals();
    maker::current_item_code = maker::item_code(1, 0);
}

inline pc::MachineConfig config_with(pc::MouseSetup mouse,
                                     pc::AdapterKind adapter = pc::AdapterKind::vga) {
    pc::MachineConfig config;
    config.adapter = adapter;
    config.mouse = mouse;
    return config;
}

} // namespace shell_test

namespace test_support {

// The machine, installed from construction; the screen in mode 4, cleared.
class ShellMachine : public ScriptedTestMachine {
  public:
    explicit ShellMachine(
        const std::string& script = "",
        const pc::MachineConfig& config = shell_test::config_with(pc::MouseSetup::present))
        : ScriptedTestMachine(script, MachineBuilder().config(config)) {
        shell_test::reset_shell_state();
        maker::enter_graphics_mode();
    }

    std::uint8_t* screen() { return maker::screen_memory(); }
    std::vector<std::uint8_t> screen_copy() { return {screen(), screen() + maker::screen_size}; }
    std::uint8_t byte_at(int x_byte, int y) {
        return screen()[maker::line_offset_table[y] + x_byte];
    }
    // Colour number of screen pixel (x, y), read from screen memory.
    int pixel(int x, int y) { return (byte_at(x / 4, y) >> (6 - 2 * (x % 4))) & 3; }
    // Fills the whole frame buffer with distinct bytes, so copies show.
    void fill_screen_with_counting_bytes() {
        for (std::size_t k = 0; k < maker::screen_size; ++k)
            screen()[k] = static_cast<std::uint8_t>(k * 7 + 3);
    }
};

} // namespace test_support

namespace shell_test {

using test_support::ShellMachine;

} // namespace shell_test
