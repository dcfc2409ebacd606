// The speaker: tones by frequency and by timer channel 2 with the port 61h
// gate, traced with their length when they stop.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "platform/speaker/speaker.h"

namespace {

struct SpeakerTest : ::testing::Test {
    pc::FakeHost host;
    pc::Speaker speaker{host};
    void pass_ms(std::uint64_t ms) { host.clock_us += ms * 1000; }
    void load_divisor(unsigned divisor) {
        speaker.port_out(0x43, 0xB6);
        speaker.port_out(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
        speaker.port_out(0x42, static_cast<std::uint8_t>(divisor >> 8));
    }
};

TEST_F(SpeakerTest, SoundAndNosound) {
    speaker.sound(1800);
    pass_ms(350);
    speaker.nosound();
    speaker.nosound();
    EXPECT_EQ(host.tones, (std::vector<std::uint32_t>{1800, 0}));
    EXPECT_EQ(host.events, (std::vector<std::string>{"tone 1800 350"}));

    // A new pitch ends the old tone.
    speaker.sound(400);
    pass_ms(10);
    speaker.sound(500);
    pass_ms(20);
    speaker.sound(0);
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"tone 1800 350", "tone 400 10", "tone 500 20"}));
}

TEST_F(SpeakerTest, TimerChannelTwoAndThePort61Gate) {
    load_divisor(1193182 / 1000);
    EXPECT_TRUE(host.tones.empty()) << "the gate is still closed";
    speaker.port_out(0x61, 0x01); // timer runs, speaker data off
    EXPECT_TRUE(host.tones.empty());
    speaker.port_out(0x61, static_cast<std::uint8_t>(speaker.port_in(0x61) | 0x03));
    EXPECT_EQ(host.tones.back(), 1000u);
    // The keyboard acknowledge toggles bit 7 only: the tone goes on.
    const std::uint8_t control = speaker.port_in(0x61);
    speaker.port_out(0x61, static_cast<std::uint8_t>(control | 0x80));
    speaker.port_out(0x61, control);
    EXPECT_EQ(host.tones.size(), 1u);
    pass_ms(40);
    load_divisor(0); // 0 counts as 65536: 18 Hz
    pass_ms(60);
    speaker.port_out(0x61, static_cast<std::uint8_t>(speaker.port_in(0x61) & ~0x03));
    EXPECT_EQ(host.events, (std::vector<std::string>{"tone 1000 40", "tone 18 60"}));
}

TEST_F(SpeakerTest, StopEndsATonesStillSounding) {
    speaker.sound(700);
    pass_ms(5);
    speaker.stop();
    speaker.stop();
    EXPECT_EQ(host.events, (std::vector<std::string>{"tone 700 5"}));
    EXPECT_EQ(speaker.sounding_hz(), 0u);
}

} // namespace
