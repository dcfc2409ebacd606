/*
 * Turns timer and gate port writes, or a direct sound() request, into host tones. Changes of pitch
 * or gate end in update(), which compares wanted_hz() with what is sounding and acts only on a
 * difference, so setting the same pitch twice neither restarts nor splits a tone. Through the
 * ports the divisor arrives low byte first, and the pitch stays as it was until the high byte
 * follows.
 */
#include "platform/speaker/speaker.h"

#include <string>

namespace pc {
namespace {

constexpr std::uint16_t timer_channel2 = 0x42, timer_control = 0x43, system_control = 0x61;
constexpr std::uint8_t gate_and_data = 0x03; // 61h bit 0 gates timer 2, bit 1 feeds the speaker

} // namespace

Speaker::Speaker(Host& host) : host_(host) {}

std::uint32_t Speaker::wanted_hz() const {
    if ((port61_ & gate_and_data) != gate_and_data)
        return 0;
    // The requested pitch wins over the divisor, which loses precision: 5000 Hz gives divisor 238,
    // and that would read back as 5013.
    if (exact_hz_ != 0)
        return exact_hz_;
    return (timer_hz + divisor_ / 2) / divisor_;
}

void Speaker::update() {
    const std::uint32_t hz = wanted_hz();
    if (hz == sounding_hz_)
        return;
    const std::uint64_t now = host_.now_us();
    if (sounding_hz_ != 0) {
        // Adding 500 rounds to the nearest millisecond: 1500 us is traced as 2, 1499 as 1.
        const std::uint64_t ms = (now - started_us_ + 500) / 1000;
        host_.trace("tone " + std::to_string(sounding_hz_) + " " + std::to_string(ms));
    }
    sounding_hz_ = hz;
    started_us_ = now;
    host_.tone(hz);
}

void Speaker::sound(unsigned hz) {
    if (hz == 0) {
        nosound();
        return;
    }
    const std::uint32_t divisor = timer_hz / hz;
    // Keeps the divisor within 1 to 65536: 18 Hz would need 66287, more than the timer can count.
    divisor_ = divisor == 0 ? 1 : divisor > 0xFFFF ? 0x10000 : divisor;
    exact_hz_ = hz;
    port61_ |= gate_and_data;
    update();
}

void Speaker::nosound() {
    port61_ &= static_cast<std::uint8_t>(~gate_and_data);
    update();
}

void Speaker::port_out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case timer_control:
        // Only channel 2 with low-then-high loading is modelled; selecting
        // channel 2 restarts the byte order.
        if ((value & 0xC0) == 0x80)
            low_byte_next_ = true;
        break;
    case timer_channel2:
        if (low_byte_next_) {
            low_byte_ = value;
            low_byte_next_ = false;
        } else {
            const std::uint32_t divisor = low_byte_ | (std::uint32_t{value} << 8);
            divisor_ = divisor == 0 ? 0x10000 : divisor; // 0 counts as 65536
            // From here the pitch follows the divisor again.
            exact_hz_ = 0;
            low_byte_next_ = true;
            update();
        }
        break;
    case system_control:
        port61_ = value;
        update();
        break;
    default:
        break;
    }
}

std::uint8_t Speaker::port_in(std::uint16_t port) const {
    if (port == system_control)
        return port61_;
    return 0xFF;
}

void Speaker::stop() {
    port61_ &= static_cast<std::uint8_t>(~gate_and_data);
    update();
}

} // namespace pc
