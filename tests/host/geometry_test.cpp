#include <gtest/gtest.h>

#include "host/common/window_geometry.h"

using host::base_area;
using host::fit_scale;
using host::letterbox;
using host::Rect;
using host::Size;
using host::window_to_frame;

TEST(WindowGeometry, BaseAreaIsFourByThreeUnlessSquarePixels) {
    struct Case {
        Size frame;
        bool aspect;
        Size area;
    } cases[] = {
        {{320, 200}, true, {320, 240}},  {{640, 200}, true, {640, 480}},
        {{640, 350}, true, {640, 480}},  {{720, 348}, true, {720, 540}},
        {{320, 200}, false, {320, 200}}, {{640, 200}, false, {640, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base_area(c.frame, c.aspect), c.area) << c.frame.w << "x" << c.frame.h;
    }
}

TEST(WindowGeometry, FitScaleIsTheLargestWholeScaleThatFits) {
    EXPECT_EQ(fit_scale({320, 240}, {1856, 1016}), 4); // 1920x1080 less the margin
    EXPECT_EQ(fit_scale({320, 240}, {1279, 960}), 3);  // width decides
    EXPECT_EQ(fit_scale({320, 240}, {2000, 719}), 2);  // height decides
    EXPECT_EQ(fit_scale({720, 540}, {640, 480}), 1);   // never below 1
    EXPECT_EQ(fit_scale({0, 0}, {640, 480}), 1);
}

TEST(WindowGeometry, LetterboxCentresTheLargestFittingArea) {
    struct Case {
        Size frame, window;
        bool aspect;
        Rect area;
    } cases[] = {
        // The window the picture opened at: filled exactly.
        {{320, 200}, {960, 720}, true, {0, 0, 960, 720}},
        // Wider window: bars left and right.
        {{320, 200}, {1200, 720}, true, {120, 0, 960, 720}},
        // Taller window: bars top and bottom; text is 4:3 as well.
        {{640, 200}, {960, 900}, true, {0, 90, 960, 720}},
        // Square pixels take the largest whole scale ...
        {{320, 200}, {1000, 700}, false, {20, 50, 960, 600}},
        // ... and shrink to fit only when not even scale 1 fits.
        {{640, 200}, {320, 300}, false, {0, 100, 320, 100}},
        {{320, 200}, {0, 0}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(letterbox(c.frame, c.window, c.aspect), c.area)
            << c.window.w << "x" << c.window.h << " aspect " << c.aspect;
    }
}

TEST(WindowGeometry, WindowPositionsMapToFramePixels) {
    Rect area{120, 0, 960, 720}; // 320 x 200 at 3 across, 3.6 down
    Size frame{320, 200};
    struct Case {
        int wx, wy, x, y;
        bool inside;
    } cases[] = {
        {120, 0, 0, 0, true},        {122, 3, 0, 0, true},         // still the first pixel
        {123, 4, 1, 1, true},                                      // the next one on both axes
        {1079, 719, 319, 199, true}, {1080, 720, 319, 199, false}, // just past the picture: clamped
        {119, 360, 0, 100, false},                                 // in the left bar
        {-5, -5, 0, 0, false},       {600, 360, 160, 100, true},
    };
    for (const Case& c : cases) {
        host::FramePoint p = window_to_frame(c.wx, c.wy, area, frame);
        EXPECT_EQ(p.x, c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(p.y, c.y) << c.wx << "," << c.wy;
        EXPECT_EQ(p.inside, c.inside) << c.wx << "," << c.wy;
    }
}

TEST(WindowGeometry, APositionMapsToTheLineDrawnUnderItsPixelsCentre) {
    // Hercules 720 x 348 shown 4:3 on 540 rows, and CGA's 200 lines on 240
    // and 540 rows: the line a position lands on is the one drawn there,
    // which is decided by the row's centre, not its top edge.
    struct Case {
        Size frame;
        int rows, wy, y;
    } cases[] = {
        {{720, 348}, 540, 484, 312}, {{720, 348}, 540, 483, 311}, {{320, 200}, 240, 5, 4},
        {{320, 200}, 240, 6, 5},     {{320, 200}, 540, 538, 199},
    };
    for (const Case& c : cases) {
        const Rect area{0, 0, c.frame.w, c.rows};
        EXPECT_EQ(window_to_frame(0, c.wy, area, c.frame).y, c.y) << c.frame.h << "/" << c.wy;
    }
}

TEST(WindowGeometry, EveryFramePixelIsReachable) {
    // 240 window rows for 200 lines: every line owns at least one row.
    Rect area{0, 0, 320, 240};
    Size frame{320, 200};
    std::vector<bool> hit(200);
    for (int wy = 0; wy < area.h; ++wy)
        hit[window_to_frame(0, wy, area, frame).y] = true;
    for (int y = 0; y < 200; ++y)
        EXPECT_TRUE(hit[y]) << y;
}
