// Where the emulated monitor's picture sits in the window: the size the
// window opens at, the letter-boxed area a frame fills, and the way back
// from a window position to a pixel of the frame.
#pragma once

namespace host {

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// The area one frame of w x h pixels covers at scale 1: with aspect
// correction a 4:3 area as wide as the frame (320 x 200 -> 320 x 240,
// 640 x 200 -> 640 x 480), else the frame's own pixels.
Size base_area(Size frame, bool aspect);

// The largest whole scale at which `area` fits inside `desktop`; at least 1.
int fit_scale(Size area, Size desktop);

// The part of a window of `window` size that shows a frame: as large as
// fits, centred, black bars on the rest.  With aspect correction it is the
// largest 4:3 area; without it the frame at the largest whole scale that
// fits (or shrunk to fit when even scale 1 does not).
Rect letterbox(Size frame, Size window, bool aspect);

// The frame pixel under window position (wx, wy), clamped to the frame, and
// whether the position lies on the picture at all.
struct FramePoint {
    int x = 0, y = 0;
    bool inside = false;
};
FramePoint window_to_frame(int wx, int wy, const Rect& area, Size frame);

} // namespace host
