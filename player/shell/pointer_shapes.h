// The three mouse pointer shapes of the player: 16 words of screen mask,
// 16 words of cursor mask and a hot spot, as int 33h function 9 takes them.
#pragma once

#include <cstdint>

namespace player {

struct PointerShape {
    int hot_x, hot_y;
    std::uint16_t masks[32]; // screen mask rows 0-15, then cursor mask rows 0-15
};

extern const PointerShape swap_pointer;
extern const PointerShape block_pointer;
extern const PointerShape arrow_pointer;

} // namespace player
