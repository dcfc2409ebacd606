// The sample clip-art libraries: 88 x 52 one-bit drawings, ink = 1.
#include "tools/samplegen/samples.h"

#include <cmath>

namespace samplegen {
namespace {

// to_clip_art writes the row stride as a literal 11 (88 / 8) and ClipArt::bitmap holds 88 x 52 / 8
// = 572 bytes, so a new size here means changing both of those too.
constexpr int W = 88, H = 52;
constexpr std::uint32_t ink = 1, paper = 0;

// Uses the heart curve (u² + v² - 1)³ - u²v³ <= 0, with v negated because y grows downwards. On
// the centre line it fills |v| <= 1, so the ink spans y = 4 to 44 and the smaller paper copy y =
// 11 to 37, which leaves a band 7 rows thick at top and bottom. The dot comes last because the
// paper fill would erase it.
Canvas heart() {
    Canvas c(W, H);
    c.fill(
        [](double x, double y) {
            double u = (x - 44) / 22, v = -(y - 24) / 20;
            double a = u * u + v * v - 1;
            return a * a * a - u * u * v * v * v <= 0;
        },
        ink);
    c.fill(
        [](double x, double y) {
            double u = (x - 44) / 15, v = -(y - 24) / 13;
            double a = u * u + v * v - 1;
            return a * a * a - u * u * v * v * v <= 0;
        },
        paper);
    c.circle(44, 25, 5, ink);
    return c;
}

// Returns spikes * 2 corners, starting straight up and alternating outer and inner radius, so five
// spikes step by 36 degrees. Only x is stretched, by 1.4: with centre (44, 27) and outer 24 the
// first corner is (44, 3), while the side tips reach about x = 44 ± 32.
std::vector<Point> star_points(double cx, double cy, double outer, double inner, int spikes) {
    std::vector<Point> p;
    for (int i = 0; i < spikes * 2; ++i) {
        double r = i % 2 ? inner : outer, a = -M_PI / 2 + i * M_PI / spikes;
        p.push_back({cx + std::cos(a) * r * 1.4, cy + std::sin(a) * r});
    }
    return p;
}

Canvas star() {
    Canvas c(W, H);
    c.polygon(star_points(44, 27, 24, 10, 5), ink);
    c.polygon(star_points(44, 27, 16, 6, 5), paper);
    return c;
}

Canvas house() {
    Canvas c(W, H);
    c.polygon({{14, 24}, {44, 3}, {74, 24}}, ink);
    // The wall is inked and then hollowed, so the door and the windows have to follow the paper
    // rectangle to survive it.
    c.rect(20, 24, 68, 50, ink);
    c.rect(24, 27, 64, 47, paper);
    c.rect(38, 32, 50, 50, ink);
    c.rect(27, 30, 35, 38, ink);
    c.rect(53, 30, 61, 38, ink);
    c.rect(58, 5, 64, 16, ink);
    return c;
}

Canvas tree() {
    Canvas c(W, H);
    c.rect(40, 38, 48, 51, ink);
    for (int i = 0; i < 3; ++i)
        c.polygon({{44, 2.0 + i * 10}, {22.0 - i * 4, 22.0 + i * 8}, {66.0 + i * 4, 22.0 + i * 8}},
                  ink);
    for (int i = 0; i < 6; ++i)
        c.circle(30 + i * 6, 16 + (i % 3) * 8, 1.6, paper);
    return c;
}

Canvas sun() {
    Canvas c(W, H);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Rays start at a vertical radius of 12, just inside the disc's 13, so the disc drawn
        // afterwards joins up with them.
        c.thick_line({44 + std::cos(a) * 16, 26 + std::sin(a) * 12},
                     {44 + std::cos(a) * 36, 26 + std::sin(a) * 24}, 3, ink);
    }
    c.ellipse(44, 26, 16, 13, ink);
    c.ellipse(44, 26, 13, 10, paper);
    c.circle(39, 23, 2, ink);
    c.circle(49, 23, 2, ink);
    c.fill(
        [](double x, double y) {
            // d is the distance from (44, 27) scaled to an ellipse of radii 7 and 5. Keeping 0.7 <
            // d < 1 gives a ring, and y > 28 leaves its lower arc as the smile.
            double d = std::hypot((x - 44) / 7.0, (y - 27) / 5.0);
            return d < 1 && d > 0.7 && y > 28;
        },
        ink);
    return c;
}

Canvas balloon() {
    Canvas c(W, H);
    c.ellipse(34, 18, 13, 16, ink);
    c.ellipse(31, 13, 3, 5, paper);
    c.ellipse(58, 22, 12, 15, ink);
    c.ellipse(62, 16, 3, 4, paper);
    // The strings start at the lowest points of the two envelopes, 18 + 16 = 34 and 22 + 15 = 37,
    // and meet at one knot.
    c.thick_line({34, 34}, {44, 51}, 1.2, ink);
    c.thick_line({58, 37}, {44, 51}, 1.2, ink);
    return c;
}

Canvas cake() {
    Canvas c(W, H);
    c.rect(18, 30, 70, 50, ink);
    c.rect(21, 33, 67, 40, paper);
    c.rect(24, 20, 64, 30, ink);
    c.rect(27, 22, 61, 27, paper);
    for (int i = 0; i < 5; ++i) {
        // The candles start at x = 29, 36.5, 44, 51.5 and 59, and the last ends at 61, inside the
        // upper tier's 24 to 64. The flames reach down to y = 9, so a gap stays above the candle
        // tops at 10.
        double x = 29 + i * 7.5;
        c.rect(x, 10, x + 2, 20, ink);
        c.ellipse(x + 1, 6, 1.6, 3, ink);
    }
    return c;
}

Canvas fish() {
    Canvas c(W, H);
    c.ellipse(40, 26, 26, 15, ink);
    c.polygon({{62, 26}, {84, 10}, {84, 42}}, ink);
    // The hollow ends at x = 40 + 22 = 62, exactly where the tail's point begins, so it doesn't
    // cut into the tail.
    c.ellipse(40, 26, 22, 11, paper);
    c.circle(26, 22, 3, ink);
    for (int i = 0; i < 3; ++i)
        c.ring(40 + i * 8, 27, 7, 1.5, ink);
    return c;
}

Canvas cat() {
    Canvas c(W, H);
    c.ellipse(44, 30, 24, 19, ink);
    c.polygon({{22, 22}, {24, 2}, {38, 14}}, ink);
    c.polygon({{66, 22}, {64, 2}, {50, 14}}, ink);
    // Hollowing the head after the ears also clears the parts of the ears that reach inside the
    // face.
    c.ellipse(44, 30, 21, 16, paper);
    c.ellipse(35, 26, 4, 5, ink);
    c.ellipse(53, 26, 4, 5, ink);
    c.polygon({{41, 34}, {47, 34}, {44, 37}}, ink);
    // s mirrors the whiskers to the left (-1) and right (1); the three on a side fan out to y =
    // 31, 36 and 41.
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 3; ++i)
            c.thick_line({44.0 + s * 8, 36.0}, {44.0 + s * 30, 31.0 + i * 5}, 1, ink);
    return c;
}

Canvas flower() {
    Canvas c(W, H);
    c.thick_line({44, 26}, {44, 51}, 3, ink);
    c.ellipse(34, 42, 8, 3, ink);
    c.ellipse(54, 38, 8, 3, ink);
    for (int p = 0; p < 8; ++p) {
        double a = p * M_PI / 4;
        // A petal is inked and hollowed before the next one is drawn, so a later petal cuts away
        // the outline it overlaps. Two separate loops would merge the petals differently.
        c.ellipse(44 + std::cos(a) * 14, 18 + std::sin(a) * 10, 7, 6, ink);
        c.ellipse(44 + std::cos(a) * 14, 18 + std::sin(a) * 10, 4.5, 3.5, paper);
    }
    c.circle(44, 18, 6, ink);
    return c;
}

Canvas boat() {
    Canvas c(W, H);
    c.polygon({{8, 36}, {80, 36}, {68, 48}, {20, 48}}, ink);
    c.rect(43, 4, 46, 36, ink);
    c.polygon({{48, 6}, {48, 33}, {74, 33}}, ink);
    c.polygon({{41, 10}, {41, 33}, {18, 33}}, ink);
    c.polygon({{44, 12}, {44, 30}, {26, 30}}, paper);
    // The last dash runs from x = 84 to 90, beyond the 88-pixel width, so this depends on the
    // canvas accepting points outside itself.
    for (int x = 0; x < W; x += 12)
        c.thick_line({double(x), 51}, {x + 6.0, 49}, 1.5, ink);
    return c;
}

Canvas car() {
    Canvas c(W, H);
    c.rect(8, 26, 80, 40, ink);
    c.polygon({{22, 26}, {30, 12}, {58, 12}, {68, 26}}, ink);
    c.polygon({{27, 25}, {33, 15}, {42, 15}, {42, 25}}, paper);
    c.polygon({{46, 25}, {46, 15}, {56, 15}, {63, 25}}, paper);
    for (double x : {24.0, 64.0}) {
        c.circle(x, 41, 9, ink);
        c.circle(x, 41, 4, paper);
    }
    return c;
}

Canvas bell() {
    Canvas c(W, H);
    c.fill(
        [](double x, double y) {
            // This test also keeps the base of pow below from going negative, where the fractional
            // exponent would give NaN.
            if (y < 6 || y > 42)
                return false;
            // The half-width grows from 8 at y = 6 to 30 at y = 42. The power 2.2 holds the flare
            // back: halfway down, at y = 24, it is still only about 12.8.
            double half = 8 + std::pow((y - 6) / 36.0, 2.2) * 22;
            return std::fabs(x - 44) <= half;
        },
        ink);
    c.rect(16, 40, 72, 44, ink);
    c.circle(44, 47, 4, ink);
    c.ellipse(38, 20, 3, 8, paper);
    c.ring(44, 5, 5, 2, ink);
    return c;
}

Canvas moon() {
    Canvas c(W, H);
    c.circle(40, 26, 22, ink);
    // The offset paper disc bites the crescent out of the first one. The stars must come later,
    // since some of them lie inside that disc.
    c.circle(50, 20, 20, paper);
    for (int i = 0; i < 5; ++i)
        c.polygon(star_points(60 + (i % 2) * 16, 8 + i * 9, 4, 1.6, 5), ink);
    return c;
}

Canvas umbrella() {
    Canvas c(W, H);
    c.fill([](double x,
              double y) { return y < 26 && std::hypot((x - 44) / 34.0, (y - 26) / 22.0) <= 1; },
           ink);
    for (int i = 0; i < 4; ++i)
        c.ellipse(19 + i * 16.7, 27, 8.3, 4, paper);
    c.thick_line({44, 22}, {44, 46}, 2.5, ink);
    c.ring(49, 46, 5, 2.5, ink);
    // Clears the upper right quarter of the ring, turning it into a hook that still touches the
    // stick at x = 44.
    c.rect(49, 41, 56, 46, paper);
    return c;
}

Canvas snowflake() {
    Canvas c(W, H);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        Point tip{44 + std::cos(a) * 30, 26 + std::sin(a) * 22};
        c.thick_line({44, 26}, tip, 3, ink);
        Point mid{44 + std::cos(a) * 18, 26 + std::sin(a) * 13};
        for (int s = -1; s <= 1; s += 2)
            c.thick_line(mid,
                         {mid.x + std::cos(a + s * 0.8) * 10, mid.y + std::sin(a + s * 0.8) * 7}, 2,
                         ink);
    }
    c.circle(44, 26, 5, paper);
    return c;
}

Canvas gift() {
    Canvas c(W, H);
    c.rect(18, 18, 70, 50, ink);
    c.rect(21, 21, 67, 47, paper);
    c.rect(41, 18, 47, 50, ink);
    c.rect(18, 30, 70, 35, ink);
    c.ellipse(36, 12, 9, 5, ink);
    c.ellipse(52, 12, 9, 5, ink);
    c.ellipse(36, 12, 5, 2.5, paper);
    c.ellipse(52, 12, 5, 2.5, paper);
    return c;
}

// Packs a drawing row by row, with the leftmost pixel in the high bit. Pixel (10, 1) goes to byte
// 1 * 11 + 1 = 12 as 0x80 >> 2 = 0x20, and the last one, (87, 51), to byte 571. The bits are ORed
// in, so the bitmap must start zeroed, as ClipArt's initialiser ensures.
ClipArt to_clip_art(const char* name, const Canvas& c) {
    ClipArt art;
    art.name = name;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (c.at(x, y))
                art.bitmap[y * 11 + x / 8] |= std::uint8_t(0x80 >> (x % 8));
    return art;
}

} // namespace

// The order here is the order of the records in the written files. write_library keeps 11
// characters of a name.
std::vector<ClipArt> party_library() {
    return {to_clip_art("HEART", heart()),      to_clip_art("STAR", star()),
            to_clip_art("BALLOONS", balloon()), to_clip_art("CAKE", cake()),
            to_clip_art("GIFT", gift()),        to_clip_art("BELL", bell()),
            to_clip_art("HOUSE", house()),      to_clip_art("CAR", car()),
            to_clip_art("BOAT", boat()),        to_clip_art("UMBRELLA", umbrella()),
            to_clip_art("CAT", cat()),          to_clip_art("FISH", fish())};
}

std::vector<ClipArt> nature_library() {
    return {to_clip_art("SUN", sun()),
            to_clip_art("MOON", moon()),
            to_clip_art("TREE", tree()),
            to_clip_art("FLOWER", flower()),
            to_clip_art("SNOWFLAKE", snowflake()),
            to_clip_art("FISH", fish())};
}

} // namespace samplegen
