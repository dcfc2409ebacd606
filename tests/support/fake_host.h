// The hosts of unit tests and benchmarks: nothing real behind them, a
// virtual clock that only delays move on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace test_support {

// Keeps nothing but the clock: polls, tones and trace lines are dropped, so
// a benchmark's loop grows no record.
class QuietHost : public pc::Host {
  public:
    void poll(pc::Machine&, bool) override {}
    std::uint64_t now_us() const override { return clock_us; }
    void delay_us(std::uint64_t us) override { clock_us += us; }
    void tone(std::uint32_t) override {}
    void trace(std::string_view) override {}

    std::uint64_t clock_us = 0;
};

// The clock of QuietHost, with the polls counted and the tones and trace
// lines kept for a test to look at.
class FakeHost : public QuietHost {
  public:
    void poll(pc::Machine&, bool found_input) override {
        ++polls;
        if (found_input)
            ++polls_with_input;
    }
    void tone(std::uint32_t hz) override { tones.push_back(hz); }
    void trace(std::string_view event) override { events.emplace_back(event); }

    int polls = 0, polls_with_input = 0;
    std::vector<std::uint32_t> tones;
    std::vector<std::string> events;
};

} // namespace test_support
