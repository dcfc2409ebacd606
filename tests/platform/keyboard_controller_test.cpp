// The keyboard controller, the BIOS buffer, the DOS console and a
// program's own keyboard interrupt handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

// Checks pc::Keyboard in two ways: directly, on a FakeHost whose clock is set by hand, and through
// an installed Machine with a program's handler hooked in. Events go in through press, press_tap
// and release, and come out at port 60h, in the key buffer, through the console reader or in the
// handler's byte log. Reading empties the buffer, so a count has to be checked before the keys are
// drained. The constants are make codes; a break code is the same value with bit 7 set.
constexpr std::uint8_t key_a = 0x1E, key_b = 0x30, left_shift = 0x2A, ctrl = 0x1D, up = 0x48;

struct KeyboardTest : ::testing::Test {
    pc::FakeHost host;
    pc::Keyboard keyboard{host};

    std::vector<pc::KeyPress> drain() {
        std::vector<pc::KeyPress> keys;
        for (pc::KeyPress k; keyboard.read(k);)
            keys.push_back(k);
        return keys;
    }
};

TEST_F(KeyboardTest, MakeAndBreakCodesReachPort60AndOnlyMakesStoreKeys) {
    keyboard.press(key_a, false);
    EXPECT_EQ(keyboard.data_port(), key_a);
    keyboard.release(key_a, false);
    EXPECT_EQ(keyboard.data_port(), key_a | 0x80);
    // The port holds the last byte of an extended key, 0x48 | 0x80 = 0xC8 after the release, not
    // its E0 prefix.
    keyboard.press(up, true);
    keyboard.release(up, true);
    EXPECT_EQ(keyboard.data_port(), up | 0x80);
    const auto keys = drain();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].character, 'a');
    EXPECT_EQ(keys[1].character, 0);
    EXPECT_EQ(keys[1].scan, up);
}

TEST_F(KeyboardTest, ShiftKeysFollowTheirMakeAndBreak) {
    keyboard.press(left_shift, false, false);
    keyboard.press_tap(key_a, false);
    keyboard.release(key_a, false);
    keyboard.release(left_shift, false);
    keyboard.press(ctrl, true, false); // right Ctrl
    keyboard.press_tap(key_a, false);
    keyboard.release(ctrl, true);
    keyboard.press_tap(key_a, false);
    const auto keys = drain();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].character, 'A');
    EXPECT_EQ(keys[1].character, 1);
    EXPECT_EQ(keys[2].character, 'a');
}

TEST_F(KeyboardTest, FullBufferDropsNewKeys) {
    // Make codes 0x10 to 0x19 are q to p, so 20 taps type the row twice. The first 15 are kept and
    // the last 5 are lost; nothing older is overwritten.
    for (int i = 0; i < 20; ++i)
        keyboard.press_tap(static_cast<std::uint8_t>(0x10 + i % 10), false);
    EXPECT_EQ(keyboard.buffered(), pc::Keyboard::buffer_capacity);
    std::string kept;
    for (const pc::KeyPress& k : drain())
        kept += static_cast<char>(k.character);
    EXPECT_EQ(kept, "qwertyuiopqwert");
}

TEST_F(KeyboardTest, HeldKeyRepeatsAfterTheDelayAtTheRate) {
    keyboard.press(key_a, false);
    // Jumps the clock to an absolute time and ticks once. One tick stores every repeat that fell
    // due: from 600 to 1000 ms that is four more, 3 to 7.
    auto at = [&](std::uint64_t ms) {
        host.clock_us = ms * 1000;
        keyboard.tick();
        return keyboard.buffered();
    };
    EXPECT_EQ(at(499), 1);
    EXPECT_EQ(at(500), 2);
    EXPECT_EQ(at(599), 2);
    EXPECT_EQ(at(600), 3);
    EXPECT_EQ(at(1000), 7);
    keyboard.release(key_a, false);
    EXPECT_EQ(at(2000), 7);

    // Another key going down ends the repeat of the first; a tap never repeats.
    drain();
    keyboard.press(key_a, false);
    keyboard.press_tap(key_b, false);
    EXPECT_EQ(at(5000), 2);
    // A program that stops reading for long finds a full buffer, no more.
    keyboard.press(key_a, false);
    EXPECT_EQ(at(60000), pc::Keyboard::buffer_capacity);
}

TEST_F(KeyboardTest, ConsoleGivesExtendedKeysAsZeroThenScan) {
    keyboard.press_tap(up, true);
    keyboard.press_tap(key_a, false);
    // Starts at a value no key here produces, so the leading 0 must have been written by
    // console_read.
    std::uint8_t c = 0xFF;
    std::vector<int> got;
    while (keyboard.console_read(c))
        got.push_back(c);
    EXPECT_EQ(got, (std::vector<int>{0, up, 'a'}));

    // Flushing drops the buffer and the owed scan code.
    keyboard.press_tap(up, true);
    keyboard.press_tap(key_a, false);
    // This read takes only the 0 of the Up key, leaving its scan code owed and the 'a' still
    // buffered for the flush to drop.
    ASSERT_TRUE(keyboard.console_read(c));
    keyboard.console_flush();
    EXPECT_FALSE(keyboard.console_read(c));
}

TEST_F(KeyboardTest, TapIsTakenWhenTheProgramHasIt) {
    keyboard.press_tap(key_a, false);
    EXPECT_FALSE(keyboard.tap_taken());
    pc::KeyPress k;
    keyboard.read(k);
    EXPECT_TRUE(keyboard.tap_taken());

    keyboard.press_tap(key_b, false);
    keyboard.flush();
    EXPECT_TRUE(keyboard.tap_taken()) << "flushed counts as taken";

    keyboard.press_tap(left_shift, false);
    EXPECT_TRUE(keyboard.tap_taken()) << "a key that stores nothing";

    // Fills the buffer so that the next tap is lost. It must still count as taken, or a caller
    // waiting for it would never finish.
    for (int i = 0; i < pc::Keyboard::buffer_capacity; ++i)
        keyboard.press(key_a, false, false);
    keyboard.press_tap(key_b, false);
    EXPECT_TRUE(keyboard.tap_taken()) << "dropped by a full buffer";
}

// ---- a program's own interrupt handler, reached through the machine ----

std::vector<std::uint8_t> hooked_bytes;

// Does what a real handler must: reads the byte, pulses bit 7 of port 61h to acknowledge it,
// restores the other control bits, and sends end of interrupt (20h) to the interrupt controller.
void recording_handler() {
    hooked_bytes.push_back(pc::inp(0x60));
    const std::uint8_t control = pc::inp(0x61);
    pc::outp(0x61, static_cast<std::uint8_t>(control | 0x80));
    pc::outp(0x61, control);
    pc::outp(0x20, 0x20);
}

TEST(KeyboardHook, HandlerGetsEveryByteAndTheBiosNone) {
    pc::FakeHost host;
    pc::Machine machine(pc::MachineConfig{}, host);
    pc::install_machine(&machine);
    hooked_bytes.clear();
    pc::Keyboard& keyboard = machine.keyboard();

    EXPECT_EQ(pc::set_keyboard_interrupt(recording_handler), nullptr);
    keyboard.press_tap(up, true);
    EXPECT_TRUE(keyboard.tap_taken());
    keyboard.release(up, true);
    keyboard.press(key_a, false);
    // An extended key sends E0 before its make and again before its break. The tap itself adds no
    // break; that comes from the release.
    EXPECT_EQ(hooked_bytes, (std::vector<std::uint8_t>{0xE0, up, 0xE0, up | 0x80, key_a}));
    EXPECT_EQ(keyboard.buffered(), 0);
    EXPECT_TRUE(keyboard.take_handler_activity());
    EXPECT_FALSE(keyboard.take_handler_activity());

    // A poll after the handler ran counts as one that found input.
    pc::idle_poll();
    EXPECT_EQ(host.polls_with_input, 0) << "activity was already taken above";
    keyboard.release(key_a, false);
    pc::idle_poll();
    EXPECT_EQ(host.polls_with_input, 1);

    // Setting a handler returns the one it replaces. With null the BIOS stores keys again, and the
    // log stays at six bytes: the five above and the break of a.
    EXPECT_EQ(pc::set_keyboard_interrupt(nullptr), recording_handler);
    keyboard.press_tap(key_b, false);
    EXPECT_EQ(keyboard.buffered(), 1);
    EXPECT_EQ(hooked_bytes.size(), 6u);
    pc::install_machine(nullptr);
}

} // namespace
