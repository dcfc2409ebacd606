// The frame enlarged into a window's own pixels when no renderer draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/window/picture_scaler.h"

namespace {

using host::Rect;
using host::ScaleTap;
using host::Size;

TEST(PictureScaler, TapsKeepEveryLineAndSmoothOnlyWhereLinesMeet) {
    struct Case {
        int source, target;
    };
    for (Case c : {Case{3, 6}, Case{200, 600}, Case{200, 480}, Case{350, 480}, Case{200, 240},
                   Case{640, 1000}, Case{640, 320}, Case{7, 5}, Case{1, 9}}) {
        const std::string label = std::to_string(c.source) + " to " + std::to_string(c.target);
        const std::vector<ScaleTap> taps = host::scale_taps(c.source, c.target);
        ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.target)) << label;
        std::map<int, int> pure_rows; // source line -> output pixels showing it alone
        std::set<int> shown;          // source lines with a share in some output pixel
        int last = 0;
        for (std::size_t o = 0; o < taps.size(); ++o) {
            const ScaleTap& tap = taps[o];
            ASSERT_GE(tap.from, last) << label << " at " << o; // never back
            ASSERT_LT(tap.from, c.source) << label;
            ASSERT_TRUE(tap.to == tap.from || tap.to == tap.from + 1) << label << " at " << o;
            ASSERT_LT(tap.to, c.source) << label;
            ASSERT_LT(tap.weight, 256u) << label;
            if (c.target % c.source == 0) {
                EXPECT_EQ(tap.weight, 0u) << label; // a whole multiple stays sharp
                EXPECT_EQ(tap.from, static_cast<int>(o) * c.source / c.target) << label;
            }
            if (tap.weight == 0)
                ++pure_rows[tap.from];
            shown.insert(tap.from);
            if (tap.weight > 0)
                shown.insert(tap.to);
            last = tap.from;
        }
        if (2 * c.target >= c.source) { // at most halved: no line is dropped
            EXPECT_EQ(shown.size(), static_cast<std::size_t>(c.source)) << label;
        }
        if (c.target >= 2 * c.source) {
            // Twice or more: every line shows on its own somewhere, and no
            // line is taller than another by more than the pixel rounding gives.
            ASSERT_EQ(pure_rows.size(), static_cast<std::size_t>(c.source)) << label;
            int fewest = c.target, most = 0;
            for (const auto& [line, rows] : pure_rows) {
                fewest = std::min(fewest, rows);
                most = std::max(most, rows);
            }
            EXPECT_LE(most - fewest, 1) << label;
        }
    }
}

TEST(PictureScaler, AWholeScaleIsExactAndTheRestIsBlack) {
    const std::vector<std::uint32_t> frame = {0x112233, 0x445566, 0x778899,
                                              0xAABBCC, 0xDDEEFF, 0x102030};
    const Size frame_size{3, 2};
    const Size output{10, 6};
    for (Rect area : {Rect{2, 1, 6, 4}, Rect{-2, 1, 6, 4}, Rect{6, -1, 6, 4}}) {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(output.w * output.h), 0xDEAD);
        host::draw_scaled(frame.data(), frame_size, out.data(), output.w, output, area);
        for (int y = 0; y < output.h; ++y) {
            for (int x = 0; x < output.w; ++x) {
                const bool inside =
                    x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                const std::uint32_t want =
                    inside
                        ? frame[static_cast<std::size_t>((y - area.y) / 2 * 3 + (x - area.x) / 2)]
                        : 0u;
                ASSERT_EQ(out[static_cast<std::size_t>(y * output.w + x)], want)
                    << "area at " << area.x << "," << area.y << ", pixel " << x << "," << y;
            }
        }
    }
}

TEST(PictureScaler, WhereTwoLinesMeetTheirColoursAreMixed) {
    // Two lines on three rows: white, the two mixed half and half, black.
    const std::vector<std::uint32_t> frame = {0xFFFFFF, 0x000000};
    std::vector<std::uint32_t> out(3);
    host::draw_scaled(frame.data(), Size{1, 2}, out.data(), 1, Size{1, 3}, Rect{0, 0, 1, 3});
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xFFFFFF, 0x7F7F7F, 0x000000}));
}

} // namespace
