/*
 * Seeds and steps the one generator state that all callers share, so each draw changes what the
 * next caller gets.
 */
#include "player/shell/random.h"

#include "player/shell/globals.h"

namespace player {

void seed_random(const pc::TimeOfDay& time) {
    // At 13:45 this is 13 * 256 + 45 = 3373.
    const std::uint32_t low = static_cast<std::uint32_t>(time.hour * 256 + time.minute) & 0xFFFF;
    const std::uint32_t high =
        static_cast<std::uint32_t>(time.second * 256 + time.hundredths) & 0xFFFF;
    random_seed = (high << 16) | low;
}

std::uint16_t random_below(std::uint16_t n) {
    random_seed = random_seed * 134775813u + 1u;
    if (n == 0)
        return 0;
    return static_cast<std::uint16_t>((random_seed >> 16) % n);
}

} // namespace player
