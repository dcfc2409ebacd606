// The pseudo-random generator: a 32-bit linear congruential generator
// (seed * 134775813 + 1 mod 2^32), state in `random_seed`.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace player {

// Low 16 bits hour * 256 + minute, high 16 bits second * 256 + hundredths.
void seed_random(const pc::TimeOfDay& time);

// Steps the generator, then gives (seed div 65536) mod n; 0 when n is 0.
std::uint16_t random_below(std::uint16_t n);

} // namespace player
