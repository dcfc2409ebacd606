// The picture a monitor shows right now: the display's pixels with the mouse
// pointer laid over them.  The pointer never enters screen memory, so no
// program read of the screen can capture it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace pc {

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours; // colour numbers, pointer included
    std::vector<std::uint32_t> rgb;    // 0xRRGGBB, pointer included
};

// Fills `frame` from the machine's display and mouse.
void compose_frame(Machine& machine, Frame& frame);

} // namespace pc
