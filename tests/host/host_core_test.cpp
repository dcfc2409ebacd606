// The host core under a front end of our own: a virtual clock, events handed
// over when the test says, frames and waits counted.  The window and the
// page are ports of this same core, so these rules hold in both.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/common/host_core.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "tests/support/temp_folder.h"

namespace {

class FakePort : public host::HostPort {
  public:
    std::uint64_t now_us() const override { return clock_us; }
    void fetch(host::InputQueue& queue) override {
        for (const host::InputEvent& event : arriving)
            queue.push(event);
        arriving.clear();
    }
    std::optional<std::pair<int, int>> to_frame(int x, int y) override {
        return std::make_pair(x, y);
    }
    void wait_for_input(std::optional<std::uint64_t> until_us) override {
        ++waits;
        held_back_at_waits.push_back(held_back);
        if (!arriving.empty())
            return;
        if (!later.empty()) {
            arriving.push_back(later.front());
            later.pop_front();
            return;
        }
        clock_us = until_us.value_or(clock_us + 1000000);
    }
    void sleep_us(std::uint64_t us) override { clock_us += us; }
    void spin() override { clock_us += 10; }
    void present(pc::Machine&) override {
        ++presents;
        presented_at.push_back(clock_us);
    }
    std::uint64_t refresh_us() const override { return 16667; }
    void tone(std::uint32_t) override {}
    bool sounding() const override { return false; }
    std::optional<std::uint64_t> deep_sleep_until(std::uint64_t) override { return {}; }
    void input_held_back(bool held) override { held_back = held; }
    void tell_user(const std::string& text) override { told += text; }

    std::uint64_t clock_us = 0;
    std::vector<host::InputEvent> arriving; // handed over at the next fetch
    std::deque<host::InputEvent> later;     // one each time the core waits
    int presents = 0, waits = 0;
    bool held_back = false;               // as the core said before its last wait
    std::vector<bool> held_back_at_waits; // the same at every wait
    std::vector<std::uint64_t> presented_at;
    std::string told;
};

// Every byte the keyboard sends while the program's own handler is hooked,
// as the maker's keyboard placement reads them.
std::vector<std::uint8_t> hooked_bytes;
void record_byte() {
    hooked_bytes.push_back(pc::inp(0x60));
}

class HostCoreTest : public ::testing::Test {
  protected:
    HostCoreTest() {
        pc::MachineConfig config;
        config.adapter = pc::AdapterKind::cga;
        config.drives.push_back(pc::DriveMount{'C', folder_.str(), false});
        machine_ = std::make_unique<pc::Machine>(config, core_);
        pc::install_machine(machine_.get());
        hooked_bytes.clear();
    }
    ~HostCoreTest() override {
        pc::install_machine(nullptr);
        machine_.reset();
    }

    // A program's poll that finds nothing new, after `us` of its own work.
    void poll(std::uint64_t us = 1000) {
        port_.clock_us += us;
        machine_->poll(false);
    }
    void arrive(const host::InputEvent& event) { port_.arriving.push_back(event); }
    static host::InputEvent down(std::uint8_t scan) {
        return host::InputEvent::key_down(scan, host::ScanCode{scan, false},
                                          host::InputEvent::Press::tap);
    }
    static host::InputEvent up(std::uint8_t scan) { return host::InputEvent::key_up(scan); }

    test_support::TempFolder folder_{"tess-host-core"};
    FakePort port_;
    host::HostCore core_{port_};
    std::unique_ptr<pc::Machine> machine_;
};

constexpr std::uint8_t down_arrow = 0x50;
constexpr std::uint8_t break_of_down = 0xD0;

TEST_F(HostCoreTest, ATapIsOneMakeAndOneBreakHoweverItsReleaseArrives) {
    // The release in the same batch, a poll later, or many polls later while
    // the program keeps drawing: the program sees the key down for one poll
    // (a loop that moves for as long as a key is down moves once).
    const std::vector<std::uint8_t> tap = {down_arrow, break_of_down};
    for (int polls_before_release : {0, 1, 5}) {
        SCOPED_TRACE(polls_before_release);
        pc::set_keyboard_interrupt(record_byte);
        hooked_bytes.clear();
        arrive(down(down_arrow));
        if (polls_before_release == 0)
            arrive(up(down_arrow));
        poll();
        EXPECT_EQ(hooked_bytes, std::vector<std::uint8_t>{down_arrow});
        poll();
        EXPECT_EQ(hooked_bytes, tap);
        for (int i = 1; i < polls_before_release; ++i)
            poll();
        arrive(up(down_arrow));
        poll();
        poll();
        EXPECT_EQ(hooked_bytes, tap);
        pc::set_keyboard_interrupt(nullptr);
    }
}

TEST_F(HostCoreTest, AKeyHeldPastTheTypematicDelayRepeatsUntilLetGo) {
    pc::set_keyboard_interrupt(record_byte);
    arrive(down(down_arrow));
    poll();
    for (int i = 0; i < 7; ++i)
        poll(100000); // 0.7 s held
    arrive(up(down_arrow));
    poll();
    // Made, broken once taken, made again at 0.5 s and repeating every
    // 0.1 s, broken when let go.
    ASSERT_GE(hooked_bytes.size(), 5u);
    EXPECT_EQ(hooked_bytes[0], down_arrow);
    EXPECT_EQ(hooked_bytes[1], break_of_down);
    EXPECT_EQ(hooked_bytes[2], down_arrow);
    EXPECT_EQ(hooked_bytes.back(), break_of_down);
    for (std::size_t i = 2; i + 1 < hooked_bytes.size(); ++i)
        EXPECT_EQ(hooked_bytes[i], down_arrow) << i;
    pc::set_keyboard_interrupt(nullptr);
}

TEST_F(HostCoreTest, AClickIsReleasedOnceItsPressWasReadOrAfterTheGiveUpRule) {
    int buttons = 0, x = 0, y = 0;
    // Read: the release follows at the next poll.
    arrive(host::InputEvent::pointer_at(40, 30));
    arrive(host::InputEvent::mouse_button(0, true));
    arrive(host::InputEvent::mouse_button(0, false));
    poll();
    pc::mouse_get_state(buttons, x, y);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(x, 40);
    poll();
    pc::mouse_get_state(buttons, x, y);
    EXPECT_EQ(buttons, 0);

    // Never read: the release, and the key behind it, wait for 8 polls and
    // 250 ms, then pass.
    arrive(host::InputEvent::mouse_button(0, true));
    arrive(host::InputEvent::mouse_button(0, false));
    arrive(down(0x1E));
    const host::GiveUpRule rule = host::interactive_give_up;
    int polls = 0;
    std::uint64_t start = port_.clock_us;
    port_.held_back_at_waits.clear();
    while (machine_->keyboard().buffered() == 0 && polls < 1000) {
        poll(10000);
        ++polls;
    }
    EXPECT_GE(polls, rule.polls);
    EXPECT_GE(port_.clock_us - start, rule.us);
    EXPECT_LT(port_.clock_us - start, rule.us + 30000);
    // Waiting on the give-up is no wait for input: a front end that lets
    // its next input follow once the program is idle must not take it for
    // one.  Once all has passed, the program waits for input again.
    ASSERT_FALSE(port_.held_back_at_waits.empty());
    EXPECT_EQ(port_.held_back_at_waits, std::vector<bool>(port_.held_back_at_waits.size(), true));
    for (int i = 0; i < 4; ++i)
        poll(10000);
    EXPECT_FALSE(port_.held_back_at_waits.back());
}

TEST_F(HostCoreTest, LosingTheFocusLetsGoOfEveryKeyAndButton) {
    pc::set_keyboard_interrupt(record_byte);
    arrive(host::InputEvent::key_down(0x1D, host::ScanCode{0x1D, false},
                                      host::InputEvent::Press::modifier));
    arrive(host::InputEvent::mouse_button(1, true));
    poll();
    arrive(host::InputEvent::focus_lost());
    poll();
    int buttons = 0, x = 0, y = 0;
    pc::mouse_get_state(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(hooked_bytes, (std::vector<std::uint8_t>{0x1D, 0x9D}));
    pc::set_keyboard_interrupt(nullptr);
}

TEST_F(HostCoreTest, AChangedFrameIsShownAtMostOnceARefreshAndWhenTheRetraceIsRead) {
    poll();
    const int shown = port_.presents;
    // A busy program drawing between polls: one present a refresh.
    for (int i = 0; i < 100; ++i) {
        pc::poke(0xB800, static_cast<std::uint16_t>(i), 0x55);
        machine_->poll(true);
        port_.clock_us += 1000;
    }
    EXPECT_GE(port_.presents - shown, 5);
    EXPECT_LE(port_.presents - shown, 7);
    for (std::size_t i = 1; i < port_.presented_at.size(); ++i)
        EXPECT_GE(port_.presented_at[i] - port_.presented_at[i - 1], 16667u);

    // A program that draws and waits for the retrace, never polling input
    // (a menu item's blink): each changed frame is shown.
    const int before = port_.presents;
    for (int blink = 0; blink < 6; ++blink) {
        pc::poke(0xB800, 0, static_cast<std::uint8_t>(blink));
        for (int reads = 0; reads < 3000 && port_.presents == before + blink; ++reads)
            pc::inp(0x3DA);
        port_.clock_us += 20000;
    }
    EXPECT_EQ(port_.presents - before, 6);
}

TEST_F(HostCoreTest, TextLeftUnseenAtTheEndIsShownAndToldUntilAKey) {
    pc::bios_set_video_mode(3);
    const std::string message = "This program requires at least a CGA graphics adapter to run.";
    for (std::size_t i = 0; i < message.size(); ++i)
        pc::poke(0xB800, static_cast<std::uint16_t>(i * 2), static_cast<std::uint8_t>(message[i]));
    port_.later.push_back(down(0x39));
    const int waits = port_.waits;
    core_.finish(*machine_, 0);
    EXPECT_EQ(port_.told, message + "\n");
    EXPECT_GE(port_.presents, 1);
    EXPECT_GT(port_.waits, waits);

    // Seen: the program waited for input with it on the screen.
    port_.told.clear();
    poll();
    poll();
    poll();
    core_.finish(*machine_, 0);
    EXPECT_EQ(port_.told, "");
}

} // namespace
