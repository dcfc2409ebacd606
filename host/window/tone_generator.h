// The PC speaker as the sound card plays it: a square wave at the tone's
// frequency, switched at exact sample positions so that a tone lasts as long
// as the program held it, however the audio buffers fall.  Starts and stops
// ramp over a millisecond so they do not click; a change of frequency keeps
// the wave's phase, as the timer chip's output does.
//
// Not thread-safe: the window host locks the audio device around calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace host {

class ToneGenerator {
  public:
    explicit ToneGenerator(int sample_rate, std::int16_t amplitude = 5000);

    // From sample `at` on, sound `hz` (0 = silent).  Positions in the past
    // take effect at the next sample rendered; changes come in order.
    void schedule(std::uint32_t hz, std::uint64_t at);

    // Writes the next `count` mono samples.
    void render(std::int16_t* out, std::size_t count);

    // Samples rendered so far.
    std::uint64_t position() const { return position_; }
    int sample_rate() const { return sample_rate_; }

  private:
    struct Change {
        std::uint32_t hz;
        std::uint64_t at;
    };
    void apply(std::uint32_t hz);
    std::int16_t next_sample();

    int sample_rate_;
    std::int16_t amplitude_;
    std::uint64_t position_ = 0;
    std::deque<Change> changes_;
    std::uint32_t phase_ = 0;      // one cycle = 2^32
    std::uint32_t phase_step_ = 0; // of the wave sounding or fading out
    bool on_ = false;              // the wave should be heard
    int gain_ = 0;                 // 0 .. ramp_ samples
    int ramp_;                     // samples for a start or stop ramp
};

} // namespace host
