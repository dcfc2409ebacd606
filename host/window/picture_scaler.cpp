/*
 * Enlarges a frame into a rectangle of an output buffer and blackens the rest. scale_taps works
 * out which one or two source pixels each output pixel of an axis mixes; draw_scaled asks it once
 * for columns and once for rows. Source lines are stretched sideways first, then blended in pairs
 * where an output row straddles two of them.
 */
#include "host/window/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// Red and blue in one multiply, green in another: weights sum to 256, so
// no channel carries into the next.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, unsigned weight) {
    // Weights run from 0 to 255. The blue sum reaches at most 0xFF * 256 = 0xFF00, below red's bit
    // 16; the masks after the shift drop fraction bits that land in a neighbour's place.
    const unsigned keep = 256 - weight;
    const std::uint32_t red_blue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8;
    const std::uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8;
    return (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

void scale_row(const std::uint32_t* source, const std::vector<ScaleTap>& taps, std::uint32_t* out) {
    for (const ScaleTap& tap : taps)
        *out++ = tap.weight == 0 ? source[tap.from]
                                 : blend(source[tap.from], source[tap.to], tap.weight);
}

} // namespace

std::vector<ScaleTap> scale_taps(int source, int target) {
    std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(target, 0)));
    if (source <= 0 || target <= 0)
        return taps;
    // Enlarged by the whole factor that reaches the target first, then each
    // output pixel's centre placed on that enlargement, in 1/256ths.
    const long long factor = (target + source - 1) / source;
    const long long enlarged = factor * source;
    for (int o = 0; o < target; ++o) {
        // For 200 rows on 480, factor is 3 and enlarged 600. Output row 2 gives 5 * 600 * 256 /
        // 960 - 128 = 672, which is enlarged row 2 plus 160/256, so source rows 0 and 1 mix with
        // weight 160. A whole multiple gives exactly o * 256, hence weight 0.
        long long at = (2LL * o + 1) * enlarged * 256 / (2LL * target) - 128;
        at = std::clamp(at, 0LL, (enlarged - 1) * 256);
        const long long first = at >> 8;
        // The last enlarged pixel has no successor; the minimum keeps `to` inside the source.
        const long long second = std::min(first + 1, enlarged - 1);
        ScaleTap& tap = taps[static_cast<std::size_t>(o)];
        tap.from = static_cast<int>(first / factor);
        tap.to = static_cast<int>(second / factor);
        tap.weight = tap.from == tap.to ? 0 : static_cast<unsigned>(at & 255);
    }
    return taps;
}

void draw_scaled(const std::uint32_t* frame, Size frame_size, std::uint32_t* output,
                 std::size_t pitch, Size output_size, Rect area) {
    const int left = std::clamp(area.x, 0, output_size.w);
    const int right = std::clamp(area.x + area.w, left, output_size.w);
    const int top = std::clamp(area.y, 0, output_size.h);
    const int bottom = std::clamp(area.y + area.h, top, output_size.h);
    const auto row_at = [&](int y) { return output + static_cast<std::size_t>(y) * pitch; };
    for (int y = 0; y < output_size.h; ++y) {
        std::uint32_t* row = row_at(y);
        if (y < top || y >= bottom) {
            std::fill(row, row + output_size.w, 0u);
            continue;
        }
        std::fill(row, row + left, 0u);
        std::fill(row + right, row + output_size.w, 0u);
    }
    // With an empty frame the area's own pixels stay as they were; only the surround is black.
    if (frame_size.w <= 0 || frame_size.h <= 0 || area.w <= 0 || area.h <= 0)
        return;
    const std::vector<ScaleTap> across = scale_taps(frame_size.w, area.w);
    const std::vector<ScaleTap> down = scale_taps(frame_size.h, area.h);
    const auto source_row = [&](int r) {
        return frame + static_cast<std::size_t>(r) * static_cast<std::size_t>(frame_size.w);
    };
    std::vector<std::uint32_t> upper(across.size()), lower(across.size());
    const ScaleTap* drawn = nullptr; // the tap of the row drawn last, to copy it
    for (int y = 0; y < area.h; ++y) {
        const int oy = area.y + y;
        if (oy < top || oy >= bottom)
            continue;
        const ScaleTap& tap = down[static_cast<std::size_t>(y)];
        // Both weights must be 0, because a blended row has overwritten `upper` with a mix.
        if (drawn != nullptr && tap.weight == 0 && drawn->weight == 0 && drawn->from == tap.from) {
            // The same source line again: a whole multiple's repeated row.
        } else if (tap.weight == 0) {
            scale_row(source_row(tap.from), across, upper.data());
        } else {
            scale_row(source_row(tap.from), across, upper.data());
            scale_row(source_row(tap.to), across, lower.data());
            for (std::size_t x = 0; x < upper.size(); ++x)
                upper[x] = blend(upper[x], lower[x], tap.weight);
        }
        drawn = &tap;
        // Only the columns inside the output are copied.
        const int skip = left - area.x;
        // With area.x = -10, left is 0 and skip is 10, so the first ten stretched pixels are cut
        // off.
        std::memcpy(row_at(oy) + left, upper.data() + skip,
                    static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
    }
}

} // namespace host
