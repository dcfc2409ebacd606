// The program-facing services of the machine: video BIOS, ports, DOS string
// output, terminate.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "platform/display/display.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

// Calls the free functions a program uses, which act on the machine last given to install_machine,
// and judges them by their results and the host's trace. fit() builds and installs a machine and
// then clears the trace, so later events come from the test's own calls; a test may call it again
// to change adapters. TearDown uninstalls the machine while it still exists, and the host is
// declared first so that it outlives the machine.
struct MachineTest : ::testing::Test {
    pc::FakeHost host;
    std::unique_ptr<pc::Machine> machine;

    void fit(pc::AdapterKind adapter) {
        pc::MachineConfig config;
        config.adapter = adapter;
        machine = std::make_unique<pc::Machine>(config, host);
        pc::install_machine(machine.get());
        host.events.clear();
    }
    void SetUp() override { fit(pc::AdapterKind::vga); }
    void TearDown() override { pc::install_machine(nullptr); }
};

TEST_F(MachineTest, VideoModesAreTracedWhenTheyTakeEffect) {
    pc::bios_set_video_mode(4);
    EXPECT_EQ(pc::bios_get_video_mode(), 4);
    pc::bios_set_video_mode(0x55); // no such mode: nothing changes
    EXPECT_EQ(pc::bios_get_video_mode(), 4);
    EXPECT_EQ(host.events, (std::vector<std::string>{"video-mode 4"}));

    fit(pc::AdapterKind::hercules);
    EXPECT_EQ(pc::bios_get_video_mode(), 7);
    machine->display().set_hercules_graphics();
    EXPECT_EQ(pc::bios_get_video_mode(), 7) << "the BIOS knows no Hercules graphics";
}

TEST_F(MachineTest, PaletteRequestsReachOnlyEgaAndVga) {
    pc::bios_set_video_mode(4);
    // Drops the trace line of the mode change, which would upset the count below.
    host.events.clear();
    pc::bios_set_palette_register(1, 0xFF);  // six bits only
    pc::bios_set_palette_register(16, 0x01); // not a palette register for this call
    pc::bios_set_palette_register(-1, 0x01);
    const std::uint8_t all[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x21};
    pc::bios_set_all_palette_registers(all);
    pc::bios_set_all_palette_registers(nullptr);
    // One line for register 1, sixteen for the palette and one for the border, which is the
    // table's 17th entry. Registers 16 and -1 and the null table add none.
    ASSERT_EQ(host.events.size(), 18u);
    EXPECT_EQ(host.events[0], "palette 1 0x3F");
    EXPECT_EQ(host.events.back(), "border 0x21");

    fit(pc::AdapterKind::cga);
    pc::bios_set_palette_register(1, 0x3F);
    pc::bios_set_all_palette_registers(all);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(MachineTest, PortsNobodyAnswersReadOpenBus) {
    for (std::uint16_t port : {0x40, 0x64, 0x201, 0x378, 0x3F8}) {
        // Written first, so a port that merely remembered its last value would read 0x12 and fail.
        pc::outp(port, 0x12);
        EXPECT_EQ(pc::inp(port), 0xFF) << port;
    }
    pc::outp(0x20, 0x20);
    EXPECT_EQ(pc::inp(0x20), 0x00);
}

TEST_F(MachineTest, DosStringOutputEndsAtTheDollar) {
    // Each line of text becomes its own trace entry without its line end. Without a dollar, output
    // stops at the string's terminating zero.
    pc::dos_print_string("First\r\nSecond$not this");
    pc::dos_print_string("No dollar at all");
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"text First", "text Second", "text No dollar at all"}));
}

TEST_F(MachineTest, TerminateHandsOnOneByte) {
    // Only the low byte survives: 300 - 256 = 44, and -1 becomes 255.
    for (const auto& [asked, got] : {std::pair{0, 0}, {7, 7}, {255, 255}, {300, 44}, {-1, 255}}) {
        try {
            pc::terminate(asked);
        } catch (const pc::ProgramExit& exit) {
            EXPECT_EQ(exit.code, got) << asked;
        }
    }
}

} // namespace
