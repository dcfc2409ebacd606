/*
 * Turns elapsed host microseconds into a time of day counted in hundredths from a clamped start,
 * and passes delays on to the same host.
 */
#include "platform/clock/clock.h"

#include <algorithm>

namespace pc {
namespace {

constexpr std::uint64_t hundredths_per_day = 24ull * 60 * 60 * 100;

int clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

} // namespace

Clock::Clock(const TimeOfDay& start, Host& host)
    : host_(host),
      start_hundredths_(((clamp(start.hour, 0, 23) * 60ull + clamp(start.minute, 0, 59)) * 60 +
                         clamp(start.second, 0, 59)) *
                            100 +
                        clamp(start.hundredths, 0, 99)) {}

TimeOfDay Clock::time_of_day() {
    // The charge comes before the reading, so even the first request sees time move.
    host_.delay_us(time_request_us);
    // Start 23:59:59.99 plus 10000 us makes 8640000, which wraps to 0.
    const std::uint64_t now = (start_hundredths_ + host_.now_us() / 10000) % hundredths_per_day;
    TimeOfDay t;
    t.hundredths = static_cast<int>(now % 100);
    t.second = static_cast<int>(now / 100 % 60);
    t.minute = static_cast<int>(now / 6000 % 60);
    t.hour = static_cast<int>(now / 360000);
    return t;
}

void Clock::delay_ms(unsigned ms) {
    host_.delay_us(std::uint64_t{ms} * 1000);
}

} // namespace pc
