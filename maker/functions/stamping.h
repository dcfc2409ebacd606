// After a graphic is picked: the size and colour stages, the enlarged
// two-bit image built in background_buffer, the placement block cut from it
// and its placement over the picture by mouse or keyboard.
#pragma once

#include <cstdint>

#include "maker/shell/windows.h"

namespace maker {

extern const WindowRecord size_window;
extern const WindowRecord colour_window;

constexpr std::uint16_t size_cancel_value = 9;
constexpr std::uint16_t colour_done_value = 8;
constexpr std::uint16_t colour_cancel_value = 9;

// The size stage, then the colour stage; false when either was cancelled
// (colours changed before " Cancel" stay in effect).  Sets explode_across
// and explode_down.
bool choose_size_and_colours();
// Sizes: value v gives v / 3 + 1 across and v mod 3 + 1 down.
void set_explode_factors(std::uint16_t size_value);

void colour_decoration(const WindowRecord& window);
void colour_action(std::uint16_t value);

// Graphic selected_slot of the page, explode_across x explode_down times
// larger, 1 bits in background_colour and 0 bits in foreground_colour, at
// the top-left of background_buffer (which the caller filled first).
void enlarge_graphic();
// The enlarged image into placement_block, and the block's limits.
void cut_placement_block();
void draw_placement_block(); // at block_x, block_y on the screen
// True when committed (the picture now holds the block), false when
// abandoned (the picture as it was).
bool place_block();

// Stages 3 to 10: background filled, wait window, enlargement, block,
// picture shown, placement.
void build_and_place_block();

} // namespace maker
