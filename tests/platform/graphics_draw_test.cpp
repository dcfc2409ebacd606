// Viewports, clipping, colours, lines, rectangles and text.
#include <array>
#include <climits>
#include <set>
#include <utility>

#include "platform/display/font8x8.h"
#include "tests/platform/graphics_fixture.h"

namespace pc {
namespace {

using Points = std::set<std::pair<int, int>>;

// Gathers each pixel with a non-zero colour from the whole display, in screen coordinates,
// whatever viewport is set. Colour 0 leaves no trace here, and a pixel drawn twice counts once
// because the points form a set.
Points lit_pixels(Display& d) {
    Points points;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x)
            if (d.get_pixel(x, y))
                points.insert({x, y});
    return points;
}

// No colour is set first: a freshly opened mode draws in its highest colour, which is why the
// pixels read back as 3 in this four-colour mode.
TEST_F(GraphicsTest, LinesAreBresenhamWithBothEndsAndEitherDirection) {
    open(AdapterKind::cga, bgi::CGA, bgi::CGAC1);
    bgi::line(0, 0, 7, 3);
    // y = i * 3 / 7 rounded: 0, 0.43, 0.86, 1.29, 1.71, 2.14, 2.57, 3.
    Points expected{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}};
    EXPECT_EQ(lit_pixels(display()), expected);
    bgi::cleardevice();
    bgi::line(5, 9, 5, 2); // vertical, drawn upwards
    // Rows 2 to 9 with both ends included make 8 pixels; leaving out either end would give 7.
    EXPECT_EQ(lit_pixels(display()).size(), 8u);
    EXPECT_EQ(display().get_pixel(5, 2), 3);
    EXPECT_EQ(display().get_pixel(5, 9), 3);
    bgi::cleardevice();
    // A line whose ends coincide still lights its single pixel.
    bgi::line(4, 4, 4, 4);
    EXPECT_EQ(lit_pixels(display()), (Points{{4, 4}}));
}

TEST_F(GraphicsTest, HugeLinesAreClippedWithoutWalkingTheirLength) {
    open(AdapterKind::vga, bgi::VGA, bgi::VGAHI);
    bgi::setcolor(12);
    // The ends lie 2147483647 apart, which just fits a 32-bit int. The vertical line below spans
    // 4294967295, which does not, so the clipping has to take its differences in a wider type.
    bgi::line(INT_MIN / 2, 100, INT_MAX / 2, 100);
    bgi::line(320, INT_MIN, 320, INT_MAX);
    Points lit = lit_pixels(display());
    // The lines cross at (320, 100), and the set holds that pixel once, hence the minus 1.
    EXPECT_EQ(lit.size(), 640u + 480u - 1u);
    EXPECT_EQ(display().get_pixel(0, 100), 12);
    EXPECT_EQ(display().get_pixel(639, 100), 12);
    EXPECT_EQ(display().get_pixel(320, 0), 12);
    EXPECT_EQ(display().get_pixel(320, 479), 12);
    // Corner to corner of the whole coordinate range: the diagonal y = x.
    bgi::cleardevice();
    bgi::line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // The diagonal leaves the screen at the bottom, so the 480 rows set the count: one pixel for
    // each from (0, 0) to (479, 479).
    EXPECT_EQ(lit_pixels(display()).size(), 480u);
    EXPECT_EQ(display().get_pixel(479, 479), 12);
    EXPECT_EQ(display().get_pixel(0, 0), 12);
    // A steep long line keeps its slope across the clip edge.
    bgi::cleardevice();
    // The line runs through the origin with x = y / 2, so row 200 must hit x = 100 and row 478 x =
    // 239. Restarting the rounding at the clipped end with a slightly different slope would shift
    // these pixels.
    bgi::line(-1000, -2000, 1000, 2000);
    EXPECT_EQ(display().get_pixel(0, 0), 12);
    EXPECT_EQ(display().get_pixel(100, 200), 12);
    EXPECT_EQ(display().get_pixel(239, 478), 12);
    EXPECT_EQ(display().get_pixel(240, 479), 12); // x = 239.5 rounds up
    EXPECT_EQ(display().get_pixel(239, 479), 0);
}

TEST_F(GraphicsTest, ViewportMovesTheOriginAndClipsWhenAsked) {
    open(AdapterKind::cga, bgi::CGA, bgi::CGAC1);
    // Both corners belong to the viewport: columns 10 to 19 and rows 20 to 29, ten by ten pixels.
    bgi::setviewport(10, 20, 19, 29, 1);
    bgi::setcolor(2);
    bgi::line(-100, 5, 100, 5); // viewport row 5 = screen row 25
    // The colour passed here is for this pixel alone; the drawing colour stays 2 and is still in
    // force for the line drawn later without clipping.
    bgi::putpixel(0, 0, 1);
    bgi::putpixel(10, 0, 1); // outside the viewport: clipped
    Points lit = lit_pixels(display());
    // Ten pixels of the clipped line plus the one at the viewport's origin. The point at x = 10
    // would be screen column 20, one past the right edge.
    EXPECT_EQ(lit.size(), 10u + 1u);
    EXPECT_EQ(display().get_pixel(10, 25), 2);
    EXPECT_EQ(display().get_pixel(19, 25), 2);
    EXPECT_EQ(display().get_pixel(10, 20), 1);
    // Reading is relative to the viewport as well: (0, 5) is screen pixel (10, 25).
    EXPECT_EQ(bgi::getpixel(0, 5), 2);

    bgi::viewporttype v{};
    bgi::getviewsettings(&v);
    EXPECT_EQ(v.left, 10);
    EXPECT_EQ(v.bottom, 29);
    EXPECT_EQ(v.clip, 1);

    // A bad viewport is refused and the old one stays.
    for (auto bad : {std::array<int, 4>{-1, 0, 5, 5},
                     {0, 0, 320, 5},
                     {0, 0, 5, 200},
                     {6, 0, 5, 5},
                     {0, 6, 5, 5}}) {
        // Each set breaks one rule on the 320 by 200 screen: a negative left, a right of 320, a
        // bottom of 200, left beyond right, top beyond bottom.
        bgi::setviewport(bad[0], bad[1], bad[2], bad[3], 1);
        EXPECT_EQ(bgi::graphresult(), bgi::grError);
    }
    bgi::getviewsettings(&v);
    EXPECT_EQ(v.left, 10);

    // Without clipping the drawing reaches the whole screen; clearviewport
    // fills the viewport alone with colour 0.
    bgi::cleardevice();
    bgi::setviewport(10, 20, 19, 29, 0);
    // The origin still moves with clipping off: x from -10 to 300 on row 0 becomes screen columns
    // 0 to 310 on row 20.
    bgi::line(-10, 0, 300, 0);
    EXPECT_EQ(display().get_pixel(0, 20), 2);
    EXPECT_EQ(display().get_pixel(309, 20), 2);
    bgi::clearviewport();
    EXPECT_EQ(display().get_pixel(10, 20), 0);
    EXPECT_EQ(display().get_pixel(19, 20), 0);
    // Columns 9 and 20 lie just outside the viewport and keep the line, so the clearing stops at
    // the viewport's edges even when drawing does not.
    EXPECT_EQ(display().get_pixel(9, 20), 2);
    EXPECT_EQ(display().get_pixel(20, 20), 2);
}

// Each colour goes in through setcolor and through putpixel, and both must reduce it alike. In
// four colours 0x104 has low byte 4, and 4 & 3 is 0. In two colours a mask would turn 2 into 0,
// yet it must be lit, while 0x200 has a zero low byte and stays dark.
TEST_F(GraphicsTest, ColoursAreTheLowByteMaskedToTheModeAndAnyLitInTwoColours) {
    struct Case {
        AdapterKind adapter;
        int driver, mode, colour, expected;
    };
    const Case cases[] = {
        // Four and sixteen colours: the low byte masked to the mode's bits.
        {AdapterKind::vga, bgi::CGA, bgi::CGAC1, -1, 3},
        {AdapterKind::vga, bgi::CGA, bgi::CGAC1, 7, 3},
        {AdapterKind::vga, bgi::CGA, bgi::CGAC1, 5, 1},
        {AdapterKind::vga, bgi::CGA, bgi::CGAC1, 6, 2},
        {AdapterKind::vga, bgi::CGA, bgi::CGAC1, 0x103, 3},
        {AdapterKind::vga, bgi::CGA, bgi::CGAC1, 0x104, 0},
        {AdapterKind::ega64, bgi::EGA64, bgi::EGA64HI, 6, 2},
        {AdapterKind::vga, bgi::VGA, bgi::VGAHI, 17, 1},
        {AdapterKind::vga, bgi::VGA, bgi::VGAHI, -1, 15},
        {AdapterKind::vga, bgi::VGA, bgi::VGAHI, 0x100, 0},
        // Two colours: any non-zero low byte is lit.
        {AdapterKind::vga, bgi::CGA, bgi::CGAHI, 2, 1},
        {AdapterKind::vga, bgi::CGA, bgi::CGAHI, -1, 1},
        {AdapterKind::vga, bgi::CGA, bgi::CGAHI, 0x80, 1},
        {AdapterKind::vga, bgi::CGA, bgi::CGAHI, 0x200, 0},
        {AdapterKind::hercules, bgi::HERCMONO, bgi::HERCMONOHI, 2, 1},
        {AdapterKind::hercules, bgi::HERCMONO, bgi::HERCMONOHI, 3, 1},
        {AdapterKind::hercules, bgi::HERCMONO, bgi::HERCMONOHI, 0x100, 0},
        {AdapterKind::vga, bgi::MCGA, bgi::MCGAHI, 4, 1},
        {AdapterKind::att, bgi::ATT400, bgi::ATT400HI, 2, 1},
        {AdapterKind::egamono, bgi::EGAMONO, bgi::EGAMONOHI, 6, 1},
    };
    for (const auto& c : cases) {
        // Opening builds a new machine for each case, so no pixels from the case before can upset
        // the neighbour checks.
        open(c.adapter, c.driver, c.mode);
        bgi::setcolor(c.colour);
        EXPECT_EQ(bgi::getcolor(), c.expected) << c.driver << "/" << c.mode << " " << c.colour;
        bgi::putpixel(1, 1, c.colour);
        EXPECT_EQ(bgi::getpixel(1, 1), c.expected) << c.driver << "/" << c.mode << " " << c.colour;
        // Starts at x = 4 to leave pixels 2 and 3 dark between the single point and the line.
        bgi::line(4, 1, 5, 1); // lines and text draw in the colour set
        EXPECT_EQ(bgi::getpixel(5, 1), c.expected) << c.driver << "/" << c.mode << " " << c.colour;
        // The neighbours in the same byte are untouched.
        EXPECT_EQ(bgi::getpixel(0, 1), 0);
        EXPECT_EQ(bgi::getpixel(2, 1), 0);
        EXPECT_EQ(bgi::getpixel(3, 1), 0);
    }
}

TEST_F(GraphicsTest, RectangleAndTextDrawOnlyTheirPixels) {
    open(AdapterKind::hercules, bgi::HERCMONO, bgi::HERCMONOHI);
    // Five by three pixels less the three inside, (3, 4) to (5, 4), leaves 12. Comparing the whole
    // set also catches a stray pixel elsewhere.
    bgi::rectangle(2, 3, 6, 5);
    EXPECT_EQ(lit_pixels(display()), (Points{{2, 3},
                                             {3, 3},
                                             {4, 3},
                                             {5, 3},
                                             {6, 3},
                                             {2, 4},
                                             {6, 4},
                                             {2, 5},
                                             {3, 5},
                                             {4, 5},
                                             {5, 5},
                                             {6, 5}}));
    bgi::cleardevice();
    // Nine characters of 8 pixels each; the height is 8 whatever the letters.
    EXPECT_EQ(bgi::textwidth("Tessellon"), 72);
    EXPECT_EQ(bgi::textheight("j"), 8);
    // Text is transparent: a lit background pixel inside the cell stays lit.
    bgi::putpixel(716, 100, 1);
    bgi::outtextxy(708, 100, "AB"); // 'B' reaches past the right edge: clipped
    const std::uint8_t* a = font8x8_glyph('A');
    const std::uint8_t* b = font8x8_glyph('B');
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a glyph row is its leftmost pixel, so column x is found by shifting right
            // by 7 - x.
            EXPECT_EQ(display().get_pixel(708 + x, 100 + y), (a[y] >> (7 - x)) & 1);
            // Only columns 716 to 719 of the second cell are on the 720-pixel screen. The cell's
            // first pixel was lit beforehand, so it need not match the glyph and is checked on its
            // own below.
            if (716 + x < 720 && !(x == 0 && y == 0)) {
                EXPECT_EQ(display().get_pixel(716 + x, 100 + y), (b[y] >> (7 - x)) & 1);
            }
        }
    EXPECT_EQ(display().get_pixel(716, 100), 1);
}

} // namespace
} // namespace pc
