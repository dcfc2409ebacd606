// The time of day from the start time and the host's clock.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "platform/clock/clock.h"

namespace {

TEST(Clock, TimeOfDayCountsHundredthsAndWrapsAtMidnight) {
    pc::FakeHost host;
    pc::Clock clock(pc::TimeOfDay{23, 59, 59, 95}, host);
    pc::TimeOfDay t = clock.time_of_day();
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.hundredths, 95);
    // From 59.95 s, 1234 ms leads to 61.184 s, so the carry runs through second, minute and hour
    // to 0:00:01, and the hundredths are cut to 18, not rounded.
    clock.delay_ms(1234);
    t = clock.time_of_day();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 1);
    EXPECT_EQ(t.hundredths, 18);
}

TEST(Clock, EachRequestLetsALittleTimePass) {
    pc::FakeHost host;
    pc::Clock clock(pc::TimeOfDay{12, 0, 0, 0}, host);
    int requests = 0;
    // The 1000th request is the first to leave .00, which works out at about 10 microseconds a
    // request.
    while (clock.time_of_day().hundredths == 0)
        ++requests; // a loop waiting on the clock ends
    EXPECT_EQ(requests, 999);
}

TEST(Clock, OutOfRangeStartIsHeldToTheDay) {
    pc::FakeHost host;
    // Each field is clamped by itself with no carry: minute 75 becomes 59 and leaves the hour
    // alone.
    pc::Clock clock(pc::TimeOfDay{30, 75, -3, 200}, host);
    const pc::TimeOfDay t = clock.time_of_day();
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.hundredths, 99);
}

} // namespace
