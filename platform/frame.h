// The picture a monitor shows right now: the display's pixels with the mouse
// pointer laid over them.  The pointer never enters screen memory, so no
// program read of the screen can capture it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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
// The size of the frame compose_frame gives now.
void frame_size(Machine& machine, int& width, int& height);
// The same as compose_frame, with the RGB pixels written to `rgb` (rows of
// frame_size's width, `pitch` words apart) instead of frame.rgb, which is
// left empty: a window host hands over its texture and keeps no copy.
// With `rgb` null only the colour numbers are made.
void compose_frame(Machine& machine, Frame& frame, std::uint32_t* rgb, std::size_t pitch);
// The 0xRRGGBB colour the monitor shows for each colour number now (a
// frame's RGB pixel is the colour of its number & 15).
std::array<std::uint32_t, 16> colours_of_numbers(Machine& machine);

// What of the pointer shows in the frame.  The pointer never enters screen
// memory, so Machine::screen_generation() does not see it move or change:
// hosts compare looks to know when to present again.
struct PointerLook {
    bool visible = false;
    int x = 0, y = 0;                      // pixels of the mode
    bool custom = false;                   // a shape the program set, else the arrow
    std::array<std::uint16_t, 32> masks{}; // screen mask, then cursor mask
    int hot_x = 0, hot_y = 0;
    bool operator==(const PointerLook&) const = default;
};
PointerLook pointer_look(Machine& machine);

// The 25 rows of the text screen, 80 characters each, empty cells as
// blanks and trailing blanks cut; false while a graphics mode is shown.
bool text_screen_rows(Machine& machine, std::vector<std::string>& rows);

} // namespace pc
