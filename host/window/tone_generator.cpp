#include "host/window/tone_generator.h"

#include <algorithm>

namespace host {

ToneGenerator::ToneGenerator(int sample_rate, std::int16_t amplitude)
    : sample_rate_(sample_rate > 0 ? sample_rate : 44100), amplitude_(amplitude),
      ramp_(std::max(1, sample_rate_ / 1000)) {}

void ToneGenerator::schedule(std::uint32_t hz, std::uint64_t at) {
    if (!changes_.empty())
        at = std::max(at, changes_.back().at);
    changes_.push_back(Change{hz, at});
}

void ToneGenerator::apply(std::uint32_t hz) {
    // Tones above what the card can play (the timer divided by 1 gives
    // over a megahertz) are as silent as they were on the speaker.
    bool audible = hz > 0 && hz < static_cast<std::uint32_t>(sample_rate_ / 2);
    if (!audible) {
        on_ = false; // fades out at the old frequency
        return;
    }
    if (!on_ && gain_ == 0)
        phase_ = 0; // a fresh tone starts on a rising edge
    phase_step_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(hz) << 32) /
                                             static_cast<std::uint64_t>(sample_rate_));
    on_ = true;
}

std::int16_t ToneGenerator::next_sample() {
    if (on_ && gain_ < ramp_)
        ++gain_;
    if (!on_ && gain_ > 0)
        --gain_;
    if (gain_ == 0)
        return 0;
    int level = phase_ < 0x80000000u ? amplitude_ : -amplitude_;
    phase_ += phase_step_;
    return static_cast<std::int16_t>(level * gain_ / ramp_);
}

void ToneGenerator::render(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        while (!changes_.empty() && changes_.front().at <= position_) {
            apply(changes_.front().hz);
            changes_.pop_front();
        }
        out[i] = next_sample();
        ++position_;
    }
}

} // namespace host
