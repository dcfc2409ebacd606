// The maker's keyboard and mouse input: key codes, the type-ahead flush, the
// keyboard hook, the mouse driver checks and the left button's history.
#include <gtest/gtest.h>

#include <vector>

#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "platform/keyboard/keyboard.h"
#include "tests/maker/shell_support.h"

using namespace maker;
using shell_test::config_with;
using shell_test::ShellMachine;

namespace {

// Each pass takes one key, so the loop count has to match the seven script lines. The run ends
// with 0 because the body returns by itself once the last key is read.
TEST(ShellInput, KeysArriveAsCharactersOrAsExtendedCodes) {
    ShellMachine pc("key Up\nkey Enter\nkey Esc\nkey F1\nkey Ctrl+q\nkey Tab\nkey Down\n");
    std::vector<KeyCode> keys;
    EXPECT_EQ(pc.run([&] {
        for (int i = 0; i < 7; ++i)
            keys.push_back(read_key(true));
    }),
              0);
    EXPECT_EQ(keys, (std::vector<KeyCode>{key_up, key_enter, key_esc, key_f1, ctrl_key('q'),
                                          key_tab, key_down}));
}

// The taps go straight into the emulated keyboard before the run, so all three are waiting when
// the first read is made. That read returns 'a' and throws away Up and b, which leaves nothing for
// the second one.
TEST(ShellInput, KeysTypedAheadBeyondTheOneTakenAreDropped) {
    ShellMachine pc;
    // Three keys wait in the BIOS buffer, the middle one extended.
    pc.machine().machine().keyboard().press_tap(0x1E, false); // a
    pc.machine().machine().keyboard().release(0x1E, false);
    pc.machine().machine().keyboard().press_tap(0x48, true); // Up
    pc.machine().machine().keyboard().release(0x48, true);
    pc.machine().machine().keyboard().press_tap(0x30, false); // b
    pc.machine().machine().keyboard().release(0x30, false);
    KeyCode first = no_key, second = 1;
    pc.run([&] {
        first = read_key(false);
        second = read_key(false);
    });
    EXPECT_EQ(first, 'a');
    EXPECT_EQ(second, no_key);
}

// A press gives the key's scan code and its release the same code plus 0x80, so a gives 0x1E then
// 0x9E, and b gives 0x30 then 0xB0.
TEST(ShellInput, WhileHookedKeysOnlyReachLastScanCode) {
    ShellMachine pc("key a\nkey b\n");
    std::vector<std::uint16_t> codes;
    KeyCode after = 1;
    pc.run([&] {
        hook_keyboard();
        last_scan_code = 0;
        std::uint16_t seen = 0;
        // Only changes of last_scan_code are recorded, which works because no two neighbouring
        // codes are equal. The loop relies on idle_poll to let the scripted keys through.
        while (codes.size() < 4) {
            pc::idle_poll();
            if (last_scan_code != seen)
                codes.push_back(seen = last_scan_code);
        }
        unhook_keyboard();
        // Keys struck under the hook must not turn up later as typed characters, so a read after
        // unhooking finds nothing.
        after = read_key(false);
    });
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x1E, 0x9E, 0x30, 0xB0}));
    EXPECT_EQ(after, no_key);
}

// Detecting and resetting are separate questions: a dead driver is detected but does not answer
// the reset, while a vector leading to a bare iret counts as no driver at all.
TEST(ShellInput, MouseDriverChecksFollowTheInterruptVector) {
    struct Case {
        pc::MouseSetup setup;
        bool detected, answers;
    };
    const Case cases[] = {{pc::MouseSetup::present, true, true},
                          {pc::MouseSetup::none, false, false},
                          {pc::MouseSetup::iret, false, false},
                          {pc::MouseSetup::dead, true, false}};
    for (const Case& c : cases) {
        ShellMachine pc("", config_with(c.setup));
        EXPECT_EQ(detect_mouse_driver(), c.detected) << int(c.setup);
        EXPECT_EQ(reset_mouse(), c.answers) << int(c.setup);
    }
}

// The expected values read as two bits, the newest button state in bit 0 and the one before in bit
// 1: 01 pressed, 11 held, 10 released, 00 up.
TEST(ShellInput, LeftButtonHistoryGoesPressedHeldReleasedUp) {
    ShellMachine pc("mouse 100 50\npress left\nwait 30\nrelease left\nwait 30\n");
    std::vector<std::uint16_t> history;
    pc.run([&] {
        reset_mouse();
        for (int polls = 0; polls < 400; ++polls) {
            read_mouse_state();
            // Repeated values are collapsed, so the list does not depend on how many of the 400
            // polls fall into each wait.
            if (history.empty() || history.back() != left_button_history)
                history.push_back(left_button_history);
        }
    });
    EXPECT_EQ(history, (std::vector<std::uint16_t>{0, 1, 3, 2, 0}));
    EXPECT_EQ(mouse_x, 200); // the 320-pixel screen on the driver's 640 scale
    EXPECT_EQ(mouse_y, 50);
}

TEST(ShellInput, PointerCallsReachTheDriverOnlyUnderMouseControl) {
    ShellMachine pc;
    reset_mouse();
    mouse_in_use = false;
    show_pointer(); // would make the pointer visible if it reached the driver
    set_mouse_cursor(arrow_cursor);
    pc::Frame frame = pc.machine().frame();
    // Had the first show_pointer reached the driver, this picture would already contain the
    // pointer and the comparison below would find no difference.
    const auto hidden = frame.colours;
    mouse_in_use = true;
    show_pointer();
    frame = pc.machine().frame();
    EXPECT_NE(frame.colours, hidden);
    // The pointer is hidden while mouse_in_use is still true, since the call would not reach the
    // driver afterwards.
    hide_pointer();
    mouse_in_use = false;
}

} // namespace
