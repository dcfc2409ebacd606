#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/window/tone_generator.h"

using host::ToneGenerator;

namespace {

constexpr int rate = 48000;
constexpr int amplitude = 5000;

std::vector<std::int16_t> render(ToneGenerator& g, std::size_t n) {
    std::vector<std::int16_t> out(n);
    g.render(out.data(), n);
    return out;
}

int sign_changes(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((s[i] > 0) != (s[i - 1] > 0) && s[i] != 0 && s[i - 1] != 0)
            ++changes;
    }
    return changes;
}

std::size_t first_sound(const std::vector<std::int16_t>& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0)
            return i;
    }
    return s.size();
}

} // namespace

TEST(ToneGenerator, SquareWaveAtTheToneFrequency) {
    for (std::uint32_t hz : {100u, 440u, 1800u, 5000u}) {
        ToneGenerator g(rate, amplitude);
        g.schedule(hz, 0);
        std::vector<std::int16_t> s = render(g, rate); // one second
        // Two edges a cycle; allow one for where the second ends.
        EXPECT_NEAR(sign_changes(s, 0, s.size()), 2 * static_cast<int>(hz), 1) << hz;
        // Full level once the start ramp is over.
        EXPECT_EQ(std::abs(s[rate / 2]), amplitude) << hz;
    }
}

TEST(ToneGenerator, TonesStartAndStopAtTheirSamples) {
    ToneGenerator g(rate, amplitude);
    g.schedule(1000, 480);     // at 10 ms
    g.schedule(0, 480 + 4800); // 100 ms later
    std::vector<std::int16_t> s = render(g, 9600);
    EXPECT_EQ(first_sound(s), 480u);
    // Sounding throughout, fading within a millisecond after the stop.
    int ramp = rate / 1000;
    for (std::size_t i = 480 + ramp; i < 480 + 4800; ++i)
        ASSERT_EQ(std::abs(s[i]), amplitude) << i;
    for (std::size_t i = 480 + 4800 + ramp; i < s.size(); ++i)
        ASSERT_EQ(s[i], 0) << i;
    EXPECT_EQ(g.position(), 9600u);
}

TEST(ToneGenerator, ChangesInThePastTakeEffectAtOnce) {
    ToneGenerator g(rate, amplitude);
    render(g, 1000);
    g.schedule(2000, 10); // already played: starts with the next sample
    g.schedule(0, 1050);
    std::vector<std::int16_t> s = render(g, 200);
    EXPECT_NE(s[0], 0);
    for (std::size_t i = 50 + rate / 1000; i < s.size(); ++i)
        ASSERT_EQ(s[i], 0) << i;
}

TEST(ToneGenerator, ChangesNeverOvertakeEachOther) {
    ToneGenerator g(rate, amplitude);
    g.schedule(0, 100);
    g.schedule(1000, 50); // asked for earlier, still comes after the silence
    std::vector<std::int16_t> s = render(g, 400);
    EXPECT_EQ(first_sound(s), 100u);
    EXPECT_NE(s.back(), 0);
}

TEST(ToneGenerator, StartsAndStopsRampSoTheyDoNotClick) {
    ToneGenerator g(rate, amplitude);
    g.schedule(200, 0); // a long first half-cycle: any jump would be the start's
    g.schedule(0, 1200);
    std::vector<std::int16_t> s = render(g, 2400);
    EXPECT_LE(std::abs(s[0]), amplitude / 10);
    // Away from the wave's own edges the level never moves by more than
    // the ramp's step.
    int step = amplitude / (rate / 1000) + 1;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((s[i] > 0) != (s[i - 1] > 0) && s[i] != 0 && s[i - 1] != 0)
            continue;
        ASSERT_LE(std::abs(s[i] - s[i - 1]), step) << i;
    }
}

TEST(ToneGenerator, FrequencyChangesKeepThePhase) {
    // 1000 Hz then 1500 Hz with no gap: no extra edge, no silent sample.
    ToneGenerator g(rate, amplitude);
    g.schedule(1000, 0);
    g.schedule(1500, 4800);
    std::vector<std::int16_t> s = render(g, 9600);
    for (std::size_t i = 100; i < s.size(); ++i)
        ASSERT_EQ(std::abs(s[i]), amplitude) << i;
    EXPECT_NEAR(sign_changes(s, 0, 4800) + sign_changes(s, 4799, 9600), 200 + 300, 2);
}

TEST(ToneGenerator, InaudibleTonesAreSilent) {
    for (std::uint32_t hz : {0u, 24000u, 1193182u}) {
        ToneGenerator g(rate, amplitude);
        g.schedule(hz, 0);
        std::vector<std::int16_t> s = render(g, 4800);
        EXPECT_EQ(first_sound(s), s.size()) << hz;
    }
}
