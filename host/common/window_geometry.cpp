#include "host/common/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace host {

Size base_area(Size frame, bool aspect) {
    if (!aspect)
        return frame;
    return Size{frame.w, frame.w * 3 / 4};
}

int fit_scale(Size area, Size desktop) {
    if (area.w <= 0 || area.h <= 0)
        return 1;
    int scale = std::min(desktop.w / area.w, desktop.h / area.h);
    return std::max(scale, 1);
}

namespace {

// The largest rectangle of aspect num:den inside `window`, centred.
Rect fit_ratio(int num, int den, Size window) {
    std::int64_t w = window.w;
    std::int64_t h = w * den / num;
    if (h > window.h) {
        h = window.h;
        w = h * num / den;
    }
    return Rect{static_cast<int>((window.w - w) / 2), static_cast<int>((window.h - h) / 2),
                static_cast<int>(w), static_cast<int>(h)};
}

} // namespace

Rect letterbox(Size frame, Size window, bool aspect) {
    if (frame.w <= 0 || frame.h <= 0 || window.w <= 0 || window.h <= 0)
        return Rect{};
    if (aspect)
        return fit_ratio(4, 3, window);
    int scale = std::min(window.w / frame.w, window.h / frame.h);
    if (scale < 1)
        return fit_ratio(frame.w, frame.h, window);
    int w = frame.w * scale, h = frame.h * scale;
    return Rect{(window.w - w) / 2, (window.h - h) / 2, w, h};
}

FramePoint window_to_frame(int wx, int wy, const Rect& area, Size frame) {
    FramePoint point;
    if (area.w <= 0 || area.h <= 0 || frame.w <= 0 || frame.h <= 0)
        return point;
    int dx = wx - area.x, dy = wy - area.y;
    point.inside = dx >= 0 && dy >= 0 && dx < area.w && dy < area.h;
    // The pixel drawn at a position is the one under the centre of its
    // output pixel (as the scalers place them); floor division, so a
    // position just left of the picture is clamped to pixel 0.
    auto scaled = [](int d, int size, int pixels) {
        const std::int64_t v = (2 * static_cast<std::int64_t>(d) + 1) * pixels;
        const std::int64_t span = 2 * static_cast<std::int64_t>(size);
        const std::int64_t q = v >= 0 ? v / span : -((-v + span - 1) / span);
        return static_cast<int>(std::clamp<std::int64_t>(q, 0, pixels - 1));
    };
    point.x = scaled(dx, area.w, frame.w);
    point.y = scaled(dy, area.h, frame.h);
    return point;
}

} // namespace host
