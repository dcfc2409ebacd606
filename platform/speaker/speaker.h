// The PC speaker: timer channel 2 (ports 42h/43h) sets the pitch as
// 1,193,182 Hz / divisor, bits 0-1 of port 61h gate it, and sound()/nosound()
// do both at once.  The host sounds the tone; each tone is traced as
// "tone HZ MS" when it stops, with its length.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace pc {

class Speaker {
  public:
    static constexpr std::uint32_t timer_hz = 1193182;

    explicit Speaker(Host& host);

    void sound(unsigned hz); // 0 = silence
    void nosound();

    void port_out(std::uint16_t port, std::uint8_t value); // 42h, 43h, 61h
    std::uint8_t port_in(std::uint16_t port) const;

    // Ends a tone still sounding (when the run ends), tracing it.
    void stop();
    std::uint32_t sounding_hz() const { return sounding_hz_; }

  private:
    void update();
    std::uint32_t wanted_hz() const;

    Host& host_;
    std::uint8_t port61_ = 0;
    std::uint32_t divisor_ = 0x10000;
    std::uint32_t exact_hz_ = 0; // the frequency sound() asked for, until the divisor changes
    bool low_byte_next_ = true;
    std::uint8_t low_byte_ = 0;
    std::uint32_t sounding_hz_ = 0;
    std::uint64_t started_us_ = 0;
};

} // namespace pc
