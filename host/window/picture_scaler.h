// The frame enlarged into the window's own pixels, for a window drawn
// without a renderer: whole factors with sharp pixels, and only the last
// step, where the picture's area is no whole multiple of the frame, smoothed
// between neighbouring pixels, so every line of a 200-line mode on a 4:3
// area looks the same height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/common/window_geometry.h"

namespace host {

// One output pixel along an axis: `weight` / 256 of source pixel `to`, the
// rest of `from` (the same pixel where nothing is smoothed).
struct ScaleTap {
    int from = 0, to = 0;
    unsigned weight = 0;
};

// The taps of `target` output pixels drawn from `source` pixels.
std::vector<ScaleTap> scale_taps(int source, int target);

// Draws a frame of 0xRRGGBB pixels into `area` of an output picture (rows
// `pitch` pixels apart, `output` in size), black around the area.
void draw_scaled(const std::uint32_t* frame, Size frame_size, std::uint32_t* output,
                 std::size_t pitch, Size output_size, Rect area);

} // namespace host
