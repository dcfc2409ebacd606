// Time as a DOS program sees it: the time of day (from the start time plus
// the host's elapsed time, in hundredths like the DOS call) and millisecond
// delays that the host passes (at once when headless).
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/machine_types.h"

namespace pc {

class Clock {
  public:
    // What one time-of-day request costs: enough that a loop waiting on the
    // clock lets virtual time pass.
    static constexpr std::uint64_t time_request_us = 10;

    Clock(const TimeOfDay& start, Host& host);

    TimeOfDay time_of_day(); // wraps at midnight
    void delay_ms(unsigned ms);

  private:
    Host& host_;
    std::uint64_t start_hundredths_;
};

} // namespace pc
