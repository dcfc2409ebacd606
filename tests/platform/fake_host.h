// A minimal pc::Host for unit tests: a virtual clock that delays advance,
// the trace kept as lines, tones recorded.  Polls do nothing but count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace pc {

class FakeHost : public Host {
  public:
    void poll(Machine&, bool found_input) override {
        ++polls;
        if (found_input)
            ++polls_with_input;
    }
    std::uint64_t now_us() const override { return clock_us; }
    void delay_us(std::uint64_t us) override { clock_us += us; }
    void tone(std::uint32_t hz) override { tones.push_back(hz); }
    void trace(std::string_view event) override { events.emplace_back(event); }

    std::uint64_t clock_us = 0;
    int polls = 0, polls_with_input = 0;
    std::vector<std::uint32_t> tones;
    std::vector<std::string> events;
};

} // namespace pc
