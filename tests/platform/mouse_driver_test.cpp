// The interrupt 33h driver: the vector per setting, reset, the hide/show
// counter, coordinates per mode and the buttons.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "platform/machine.h"
#include "platform/mouse/mouse.h"
#include "platform/pc.h"

namespace {

// Tests the interrupt 33h services on machines whose mouse setting and adapter fit() chooses.
// Moves and buttons enter through the Machine, moves in host pixels, and are read back through
// state() or from the Mouse object. Each fit() replaces the machine, so a Mouse reference taken
// earlier is no longer valid, while the host and its counters carry on. Calling state() is itself
// a poll: it can raise polls_with_input and mark a press as seen, so where it stands in a test
// matters.
struct MouseTest : ::testing::Test {
    pc::FakeHost host;
    std::unique_ptr<pc::Machine> machine;

    void fit(pc::MouseSetup setup, pc::AdapterKind adapter = pc::AdapterKind::vga) {
        pc::MachineConfig config;
        config.mouse = setup;
        config.adapter = adapter;
        machine = std::make_unique<pc::Machine>(config, host);
        pc::install_machine(machine.get());
    }
    void SetUp() override { fit(pc::MouseSetup::present); }
    void TearDown() override { pc::install_machine(nullptr); }

    struct State {
        int buttons, x, y;
    };
    State state() {
        // Zeroed first, so a service that writes nothing would read as no buttons at 0, 0.
        State s{};
        pc::mouse_get_state(s.buttons, s.x, s.y);
        return s;
    }
};

TEST_F(MouseTest, VectorAndResetFollowTheSetting) {
    struct Case {
        pc::MouseSetup setup;
        bool null_vector;
        bool points_at_iret;
        int reset;
    };
    // A program can meet four cases: a working driver, one whose reset answers 0, a vector that
    // points at a bare IRET (opcode 0xCF), and a null vector.
    const Case cases[] = {
        {pc::MouseSetup::present, false, false, 0xFFFF},
        {pc::MouseSetup::dead, false, false, 0},
        {pc::MouseSetup::iret, false, true, 0},
        {pc::MouseSetup::none, true, false, 0},
    };
    for (const Case& c : cases) {
        fit(c.setup);
        const pc::FarPointer vector = pc::get_interrupt_vector(0x33);
        EXPECT_EQ(vector.is_null(), c.null_vector);
        if (!c.null_vector) {
            EXPECT_EQ(pc::read_far_byte(vector) == 0xCF, c.points_at_iret);
        }
        // Starts at -1 to show that reset writes the count even when it fails: 0 then, 2 on
        // success.
        int buttons = -1;
        EXPECT_EQ(pc::mouse_reset(&buttons), c.reset);
        EXPECT_EQ(buttons, c.reset ? 2 : 0);
    }
    // Other vectors are not mistaken for a mouse driver's.
    const pc::FarPointer keyboard = pc::get_interrupt_vector(0x09);
    EXPECT_FALSE(keyboard.is_null());
    EXPECT_NE(pc::read_far_byte(keyboard), 0xCF);
}

TEST_F(MouseTest, HideShowCounter) {
    pc::Mouse& mouse = machine->mouse();
    EXPECT_FALSE(mouse.pointer_visible()) << "a driver starts hidden";
    pc::mouse_show();
    EXPECT_TRUE(mouse.pointer_visible());
    pc::mouse_show();
    EXPECT_EQ(mouse.hide_counter(), 0) << "show never counts above 0";
    // The pointer shows only at counter 0. Two hides take it to -2 and one show to -1, which is
    // still hidden.
    pc::mouse_hide();
    pc::mouse_hide();
    pc::mouse_show();
    EXPECT_FALSE(mouse.pointer_visible()) << "two hides need two shows";
    pc::mouse_show();
    EXPECT_TRUE(mouse.pointer_visible());
    pc::mouse_reset();
    EXPECT_FALSE(mouse.pointer_visible()) << "reset hides";

    fit(pc::MouseSetup::dead);
    pc::mouse_show();
    EXPECT_FALSE(machine->mouse().pointer_visible());
}

TEST_F(MouseTest, CoordinatesFollowTheMode) {
    struct Case {
        int bios_mode;
        int px, py; // host pixels
        int x, y;   // as the driver reports them
    };
    const Case cases[] = {
        {4, 10, 20, 20, 20},                                // 320 pixels on the 640-unit scale
        {4, 319, 199, 638, 199}, {4, 5000, 5000, 638, 199}, // beyond the screen: held at its edge
        {6, 10, 20, 10, 20},     {0x12, 639, 479, 639, 479},
        {3, 13, 21, 8, 16}, // text: whole character cells
    };
    for (const Case& c : cases) {
        // The mode comes first because it sets the scale and limits. In mode 4 x is doubled, so
        // 319 gives 638; in text mode 13 falls in the second cell, which starts at 8.
        pc::bios_set_video_mode(c.bios_mode);
        machine->mouse_move(c.px, c.py);
        const State s = state();
        EXPECT_EQ(s.x, c.x) << "mode " << c.bios_mode;
        EXPECT_EQ(s.y, c.y) << "mode " << c.bios_mode;
    }
    // Reset puts the pointer in the middle of the screen.
    pc::bios_set_video_mode(4);
    pc::mouse_reset();
    const State s = state();
    // The middle in driver units: half of 640 and half of 200, not pixel 160.
    EXPECT_EQ(s.x, 320);
    EXPECT_EQ(s.y, 100);
}

TEST_F(MouseTest, ButtonsAndWhatAPollFinds) {
    pc::bios_set_video_mode(4);
    // This move and poll use up the initial change, so the next poll has nothing new to find.
    machine->mouse_move(1, 1);
    state();
    const int before = host.polls_with_input;
    EXPECT_EQ(state().buttons, 0);
    EXPECT_EQ(host.polls_with_input, before) << "an unchanged state finds nothing";

    machine->mouse_button(0, true);
    // A press counts as seen once the program has polled it, not when it arrives.
    EXPECT_FALSE(machine->mouse().press_seen(0));
    EXPECT_EQ(state().buttons, 1);
    EXPECT_TRUE(machine->mouse().press_seen(0));
    EXPECT_EQ(host.polls_with_input, before + 1);
    machine->mouse_button(1, true);
    // The buttons form a bit mask: button 0 is 1 and button 1 is 2, so both give 3, and releasing
    // button 0 leaves 2.
    EXPECT_EQ(state().buttons, 3);
    machine->mouse_button(0, false);
    EXPECT_EQ(state().buttons, 2);
    machine->mouse_button(7, true); // no such button
    EXPECT_EQ(state().buttons, 2);

    fit(pc::MouseSetup::iret);
    machine->mouse_button(0, true);
    EXPECT_EQ(state().buttons, 0) << "nothing answers behind an IRET";
}

} // namespace
