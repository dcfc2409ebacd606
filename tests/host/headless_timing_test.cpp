// The headless host's timing rule, taps and clicks, exit codes and limits,
// through host::ScriptedMachine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/scripted_machine.h"
#include "platform/keyboard/keyboard.h"
#include "platform/pc.h"

namespace {

// Outlives each test, so the fixture empties it before every one; otherwise the size checks would
// count an earlier test's events.
std::vector<std::string> seen;

// Stamps the event with the running machine's virtual time in whole milliseconds: a key read at
// 1500000 us gives "1500 a". Tests cut at the first space to get the event, or use std::stoi,
// which stops there, to get the time.
void log(const std::string& event) {
    seen.push_back(std::to_string(pc::machine().host().now_us() / 1000) + " " + event);
}

// A loop that drains every pending key and acts only on the last one, the
// way careless menu loops do: scripted keys must still arrive one by one.
void draining_loop() {
    for (;;) {
        pc::KeyPress key, last;
        bool any = false;
        // If two keys were pending at once, the second would overwrite the first here and only one
        // would be logged, which is how the tests notice keys sent too early.
        while (pc::bios_read_key(key)) {
            last = key;
            any = true;
        }
        if (any) {
            if (last.character == 'q')
                return;
            log(std::string(1, static_cast<char>(last.character)));
        }
    }
}

struct Timing : ::testing::Test {
    void SetUp() override { seen.clear(); }
};

TEST_F(Timing, DrainingLoopsNeverSwallowScriptedKeys) {
    host::ScriptedMachine pc("type abc\nkey q\n");
    EXPECT_EQ(pc.run(draining_loop), 0);
    ASSERT_EQ(seen.size(), 3u);
    // The substring starts at the space itself, hence the leading blank in the expected text; the
    // time is left out of the comparison.
    EXPECT_EQ(seen[0].substr(seen[0].find(' ')), " a");
    EXPECT_EQ(seen[2].substr(seen[2].find(' ')), " c");
}

TEST_F(Timing, RepeatedKeysArriveOneByOneAndTheScriptGoesOn) {
    host::ScriptedMachine pc("key a x3\ntype b\nkey c x2\nkey q\n");
    EXPECT_EQ(pc.run(draining_loop), 0);
    std::string keys;
    for (const std::string& event : seen)
        keys += event.substr(event.find(' ') + 1);
    EXPECT_EQ(keys, "aaabcc");
}

TEST_F(Timing, WaitLetsTimePassBetweenCommands) {
    host::ScriptedMachine pc("key a\nwait 500\nkey b\nkey q\n");
    pc.run(draining_loop);
    ASSERT_EQ(seen.size(), 2u);
    const int a = std::stoi(seen[0]), b = std::stoi(seen[1]);
    EXPECT_GE(b - a, 500);
    // The wait accounts for 500 ms; the rest of the range allows for the time that delivering the
    // keys takes.
    EXPECT_LT(b - a, 600);
}

TEST_F(Timing, ABusyProgramGetsTheNextKeyOnlyWhenItWaitsAgain) {
    // Each key costs the program two seconds of beeping before it reads again.
    host::ScriptedMachine pc("key a\nkey b\n");
    // This program never returns by itself. The run ends with 3 when it asks for a key and the
    // script has none left.
    const int code = pc.run([] {
        for (;;) {
            pc::KeyPress key;
            if (!pc::bios_read_key(key))
                continue;
            log(std::string(1, static_cast<char>(key.character)));
            pc::sound(440);
            pc::delay(2000);
            pc::nosound();
        }
    });
    EXPECT_EQ(code, 3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GE(std::stoi(seen[1]) - std::stoi(seen[0]), 2000);
    const auto trace = pc.trace();
    EXPECT_EQ(trace.back().substr(trace.back().find(' ')), " exit 3");
}

// A key held in a loop that acts for as long as its make code is the last
// byte seen, through the program's own keyboard handler.
volatile std::uint8_t last_byte = 0;
// Reads the scan code from the keyboard port and acknowledges the interrupt at the controller. It
// does not pass the key on to the BIOS, so the BIOS buffer must still be empty at the end.
void hook() {
    last_byte = pc::inp(0x60);
    pc::outp(0x20, 0x20);
}

TEST_F(Timing, TapActsOnceThroughAKeyboardHookAndHoldingRepeats) {
    host::ScriptedMachine pc("key Right\nkey Right\ndown Right\nwait 1000\nup Right\nkey Esc\n");
    int turns_with_make = 0;
    std::vector<int> makes_at_ms;
    pc.run([&] {
        pc::set_keyboard_interrupt(hook);
        for (std::uint8_t previous = 0;;) {
            pc::idle_poll();
            if (last_byte == 0x4D) {
                ++turns_with_make;
                // Counts only the change to the make code, so a held key adds one entry however
                // many turns it lasts: two taps and one hold give three.
                if (previous != 0x4D)
                    makes_at_ms.push_back(static_cast<int>(pc::machine().host().now_us() / 1000));
            }
            if (last_byte == 0x01)
                break;
            previous = last_byte;
        }
        pc::set_keyboard_interrupt(nullptr);
    });
    // Two taps: one turn each.  The held key: about a second's worth.
    ASSERT_EQ(makes_at_ms.size(), 3u);
    // An empty poll takes a millisecond, so holding for 1000 ms gives roughly 1000 turns; half of
    // that is enough to tell holding from tapping.
    EXPECT_GT(turns_with_make, 500);
    EXPECT_EQ(pc.machine().keyboard().buffered(), 0) << "nothing reached the BIOS";
}

TEST_F(Timing, ClickIsReleasedOnlyAfterTheProgramSawThePress) {
    host::ScriptedMachine pc("click 100 50\nkey q\n");
    pc.run([] {
        pc::bios_set_video_mode(4);
        // No real button state is -1, so the first pass logs the state before the click. That is
        // seen[0]; press and release follow.
        int last = -1;
        for (;;) {
            int buttons, x, y;
            pc::mouse_get_state(buttons, x, y);
            if (buttons != last)
                log(std::to_string(buttons) + " " + std::to_string(x) + " " + std::to_string(y));
            last = buttons;
            pc::KeyPress key;
            if (pc::bios_read_key(key))
                return;
        }
    });
    ASSERT_EQ(seen.size(), 3u);
    // In mode 4 the mouse driver counts 640 units across 320 pixels, so x 100 is reported as 200
    // while y stays 50.
    EXPECT_EQ(seen[1].substr(seen[1].find(' ')), " 1 200 50");
    EXPECT_EQ(seen[2].substr(seen[2].find(' ')), " 0 200 50");
}

TEST_F(Timing, ExitCodes) {
    host::ScriptedMachine returns, terminates, idle;
    EXPECT_EQ(returns.run([] {}), 0);
    EXPECT_EQ(terminates.run([] { pc::terminate(5); }), 5);
    EXPECT_EQ(terminates.trace().back(), "0 exit 5");
    // With an empty script no key can ever come, so the wait ends the run with 3; the empty stop
    // reason sets this apart from a hang.
    EXPECT_EQ(idle.run([] { pc::bios_wait_key(); }), 3);
    EXPECT_TRUE(idle.stop_reason().empty());
}

TEST_F(Timing, RunsThatHangInVirtualTimeEndWithFour) {
    // The first program lets time pass without ever polling; the second does poll, but its key
    // lies behind a wait of 600000 ms, which is the whole ten minutes.
    host::ScriptedMachine no_polls, too_long("wait 600000\nkey a\n");
    EXPECT_EQ(no_polls.run([] {
        for (;;)
            pc::delay(1000);
    }),
              4);
    EXPECT_NE(no_polls.stop_reason().find("60 s"), std::string::npos);
    EXPECT_EQ(too_long.run([] {
        for (;;)
            pc::bios_wait_key();
    }),
              4);
    EXPECT_NE(too_long.stop_reason().find("10 minutes"), std::string::npos);
}

TEST_F(Timing, DelaysPassAtOnceAndEmptyPollsAdvanceAMillisecond) {
    host::ScriptedMachine pc;
    pc.run([] {
        pc::delay(1500);
        pc::idle_poll();
        pc::idle_poll();
    });
    EXPECT_EQ(pc.host().now_us(), 1500000u + 2 * host::HeadlessHost::idle_poll_us);
}

TEST_F(Timing, BadScriptThrowsWithTheLine) {
    try {
        host::ScriptedMachine pc("key a\nbogus\n");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "script:2: unknown command 'bogus'");
    }
}

TEST(Watchdog, ProgramThatNeverCallsThePlatformEndsWithFour) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The loop makes no platform call, so virtual time stands still and no virtual limit can end
    // it. The watchdog ends the whole process, hence the child process of a death test.
    EXPECT_EXIT(
        {
            host::HeadlessHost headless(host::Script{});
            headless.start_watchdog(1);
            volatile unsigned spin = 0; // wraps, unlike an int
            for (;;)
                spin = spin + 1;
        },
        ::testing::ExitedWithCode(4), "no platform call");
}

} // namespace
