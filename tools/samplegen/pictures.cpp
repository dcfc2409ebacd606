// The sample screen pictures, drawn in full colour and turned into
// four-colour screens by the toolkit's own converter.
#include "tools/samplegen/samples.h"

#include <cmath>

namespace samplegen {
namespace {

constexpr int W = 640, H = 480; // drawn at twice the size, shrunk by the converter

// The blend weight y / horizon runs from 0 at the top to just under 1. Rows from the horizon down
// are left alone, so the caller has to cover them.
void sky(Canvas& c, std::uint32_t top, std::uint32_t bottom, double horizon) {
    for (int y = 0; y < horizon && y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.set(x, y, mix(top, bottom, y / horizon));
}

// (x, y) is the centre of the envelope and r its horizontal radius; everything else scales with r,
// down to the basket's bottom at y + 2r.
void hot_air_balloon(Canvas& c, double x, double y, double r, std::uint32_t a, std::uint32_t b) {
    // Alternating gores: stripes of the envelope by angle from the centre.
    c.fill(
        [=](double px, double py) {
            double dx = (px - x) / r, dy = (py - y) / (r * 1.15);
            // Joins an ellipse, 1.15 times taller than wide, to a taper below the centre. The
            // taper's half-width is 0.9r at the centre and about 0.06r where it stops, at y +
            // 1.5r.
            return dx * dx + dy * dy <= 1.0 ||
                   (py > y && py < y + r * 1.5 &&
                    std::fabs(px - x) < r * (1.0 - (py - y) / (r * 1.6)) * 0.9);
        },
        [=](int px, int) { return (int(std::floor((px - x) / (r / 3.0) + 10)) % 2) ? a : b; });
    c.rect(x - r * 0.25, y + r * 1.7, x + r * 0.25, y + r * 2.0, rgb(120, 70, 30));
    c.thick_line({x - r * 0.5, y + r * 1.3}, {x - r * 0.22, y + r * 1.7}, 2, rgb(60, 40, 20));
    c.thick_line({x + r * 0.5, y + r * 1.3}, {x + r * 0.22, y + r * 1.7}, 2, rgb(60, 40, 20));
}

Canvas balloons() {
    Canvas c(W, H);
    sky(c, rgb(40, 90, 200), rgb(190, 230, 255), H * 0.8);
    c.ellipse(150, 120, 90, 30, rgb(250, 250, 250));
    c.ellipse(210, 105, 70, 28, rgb(250, 250, 250));
    c.ellipse(480, 70, 80, 24, rgb(245, 245, 250));
    // The sky stops at y = 384, and these hills cover what lies below. At that row a hill still
    // reaches about 169 pixels to either side of its centre, while the midpoint to its neighbour
    // is 90 away, so no gap shows.
    for (int i = 0; i < 5; ++i)
        c.ellipse(320 + (i - 2) * 180, H * 0.92, 220, 90,
                  i % 2 ? rgb(60, 150, 60) : rgb(90, 180, 70));
    hot_air_balloon(c, 170, 230, 70, rgb(230, 40, 40), rgb(250, 220, 60));
    hot_air_balloon(c, 420, 150, 55, rgb(60, 60, 220), rgb(250, 250, 250));
    hot_air_balloon(c, 540, 300, 40, rgb(220, 60, 200), rgb(80, 220, 220));
    return c;
}

Canvas harbour() {
    Canvas c(W, H);
    sky(c, rgb(60, 20, 90), rgb(255, 150, 60), H * 0.6);
    c.circle(440, H * 0.58, 70, rgb(255, 230, 90));
    // The sea is painted after the sun, which reaches down to y = 348, so the water hides its
    // lower part.
    for (int y = int(H * 0.6); y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double wave = std::sin(x * 0.05 + y * 0.4) * 0.5 + 0.5;
            // The wave value, 0 to 1, is scaled by depth: ripples fade to nothing at the horizon
            // and reach almost full strength in the bottom row.
            c.set(x, y, mix(rgb(20, 40, 120), rgb(60, 120, 200), wave * (y - H * 0.6) / (H * 0.4)));
        }
    // Strips of reflected light centred on x = 440, below the sun. They narrow by 6 pixels at a
    // time, from 120 wide down to 78.
    for (int i = 0; i < 8; ++i)
        c.rect(380 + i * 3, H * 0.62 + i * 18, 500 - i * 3, H * 0.62 + i * 18 + 5,
               rgb(255, 200, 80));
    c.polygon({{60, 330}, {260, 330}, {230, 370}, {90, 370}}, rgb(120, 50, 20));
    c.rect(155, 200, 161, 330, rgb(70, 40, 20));
    c.polygon({{165, 205}, {165, 320}, {250, 320}}, rgb(250, 250, 240));
    c.polygon({{150, 215}, {150, 320}, {80, 320}}, rgb(230, 90, 60));
    c.polygon({{0, 290}, {120, 240}, {200, 288}}, rgb(40, 20, 60));
    c.polygon({{560, 290}, {640, 250}, {640, 290}}, rgb(40, 20, 60));
    return c;
}

Canvas castle() {
    Canvas c(W, H);
    sky(c, rgb(5, 5, 40), rgb(40, 60, 140), H);
    // Multiplying by fixed numbers and taking the remainder scatters the stars without a random
    // source, so the picture is the same on every run. 173 shares no factor with 640, so the 60 x
    // positions differ.
    for (int i = 0; i < 60; ++i)
        c.circle((i * 173) % W, (i * 97) % 260, 1.5 + (i % 3) * 0.6, rgb(255, 255, 220));
    c.circle(520, 90, 45, rgb(250, 250, 210));
    // A disc in a dark sky tone, shifted from the moon, leaves a crescent.
    c.circle(540, 80, 40, rgb(20, 25, 80));
    c.rect(0, 400, W, H, rgb(30, 90, 40));
    auto tower = [&](double x, double w, double top) {
        c.rect(x, top, x + w, 420, rgb(150, 150, 160));
        // Battlements are w / 8 wide at a spacing of w / 4. For w = 70 they start at x + 0, 17.5,
        // 35 and 52.5; the step is exact in binary, so rounding can't add a fifth.
        for (double bx = x; bx < x + w; bx += w / 4)
            c.rect(bx, top - 18, bx + w / 8, top, rgb(150, 150, 160));
        c.polygon({{x - 8, top - 18}, {x + w / 2, top - 90}, {x + w + 8, top - 18}},
                  rgb(180, 40, 60));
        c.rect(x + w * 0.4, top + 40, x + w * 0.6, top + 70, rgb(255, 210, 90));
    };
    c.rect(200, 250, 440, 420, rgb(130, 130, 145));
    for (double bx = 200; bx < 440; bx += 30)
        c.rect(bx, 232, bx + 15, 250, rgb(130, 130, 145));
    // The towers come after the wall so that they cover its ends: the left one overlaps it from x
    // = 200 to 210, the right one from 430 to 440.
    tower(140, 70, 200);
    tower(430, 70, 200);
    tower(285, 70, 150);
    c.ellipse(320, 420, 40, 60, rgb(60, 35, 20));
    c.rect(280, 420, 360, 440, rgb(30, 90, 40));
    return c;
}

Canvas garden() {
    Canvas c(W, H);
    sky(c, rgb(120, 200, 255), rgb(230, 250, 255), 200);
    c.rect(0, 200, W, H, rgb(70, 160, 60));
    for (int y = 200; y < H; y += 6)
        for (int x = (y / 6) % 2 * 8; x < W; x += 16)
            c.thick_line({double(x), double(y)}, {x + 3.0, y - 10.0}, 2, rgb(40, 120, 40));
    std::uint32_t petals[] = {rgb(240, 60, 60), rgb(250, 220, 50), rgb(230, 90, 220),
                              rgb(250, 250, 250), rgb(250, 140, 40)};
    for (int i = 0; i < 14; ++i) {
        // Remainders spread the flowers over x from 40 to 619 and y from 230 to 449, with r
        // cycling through 14, 19, 24 and 29. Flower 1 lands at (251, 297) with r = 19.
        double x = 40 + (i * 211) % 580, y = 230 + (i * 67) % 220, r = 14 + (i % 4) * 5;
        c.thick_line({x, y}, {x + 4, y + 60}, 4, rgb(30, 110, 30));
        for (int p = 0; p < 6; ++p) {
            double a = p * M_PI / 3;
            // Six petals on a circle of radius r have centres r apart, and a petal is 1.3r across,
            // so neighbours overlap and close the ring.
            c.circle(x + std::cos(a) * r, y + std::sin(a) * r, r * 0.65, petals[i % 5]);
        }
        c.circle(x, y, r * 0.5, rgb(120, 70, 20));
    }
    c.circle(90, 70, 45, rgb(255, 240, 120));
    // a butterfly
    c.ellipse(470, 110, 30, 20, rgb(240, 120, 30));
    c.ellipse(530, 110, 30, 20, rgb(240, 120, 30));
    c.ellipse(500, 112, 6, 24, rgb(40, 30, 30));
    return c;
}

Canvas mosaic() {
    Canvas c(W, H);
    std::uint32_t tiles[] = {rgb(230, 60, 60), rgb(60, 200, 230), rgb(250, 250, 250),
                             rgb(40, 40, 40), rgb(230, 80, 210)};
    for (int ty = 0; ty < 8; ++ty)
        for (int tx = 0; tx < 10; ++tx) {
            double x = tx * 64, y = ty * 60;
            std::uint32_t a = tiles[(tx + ty) % 5], b = tiles[(tx * 3 + ty * 2 + 1) % 5];
            // Moving b two places on from a in a list of five different colours guarantees a
            // contrast. Tile (2, 0) needs it: both formulas give index 2, so b becomes tiles[4].
            if (a == b)
                b = tiles[(tx + ty + 2) % 5];
            c.rect(x, y, x + 64, y + 60, a);
            switch ((tx * 7 + ty * 3) % 4) {
            case 0:
                c.circle(x + 32, y + 30, 22, b);
                break;
            case 1:
                c.polygon({{x + 32, y + 4}, {x + 60, y + 30}, {x + 32, y + 56}, {x + 4, y + 30}},
                          b);
                break;
            case 2:
                c.polygon({{x + 4, y + 56}, {x + 32, y + 4}, {x + 60, y + 56}}, b);
                break;
            default:
                c.rect(x + 12, y + 12, x + 52, y + 48, b);
                // Drawn in the tile's own colour, so the dot looks like a hole in the rectangle.
                c.circle(x + 32, y + 30, 10, a);
                break;
            }
        }
    return c;
}

// Cells hold 0xRRGGBB. The casts keep the low byte after the shift, giving red, green and blue in
// that order.
tesspic::RgbImage to_image(const Canvas& c) {
    tesspic::RgbImage image;
    image.width = c.width();
    image.height = c.height();
    for (std::uint32_t v : c.cells())
        image.rgb.insert(image.rgb.end(),
                         {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    return image;
}

// An aquarium drawn straight in the sixteen colours, for the 16-colour ILBM.
std::vector<std::uint8_t> aquarium(int& width, int& height) {
    width = 320;
    height = 200;
    // Cells hold colour numbers here, not RGB. They stay within 0 to 15, so four planes suffice
    // and the narrowing to bytes below loses nothing.
    Canvas c(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            c.set(x, y, (y < 40) ? 9 : ((x / 3 + y / 5) % 11 == 0 ? 3 : 1));
    c.rect(0, 175, 320, 200, 14);
    for (int x = 0; x < 320; x += 7)
        c.circle(x + 3, 178 + (x % 3), 3, 7);
    auto fish = [&](double x, double y, double s, int body, int fin, bool left) {
        // d is the swimming direction; the eye is placed ahead and the tail behind. The fish at x
        // = 230 faces left with s = 1, so its eye sits at 220 and its tail runs from 246 to 260.
        double d = left ? -1 : 1;
        c.ellipse(x, y, 18 * s, 10 * s, body);
        c.polygon({{x - d * 16 * s, y}, {x - d * 30 * s, y - 10 * s}, {x - d * 30 * s, y + 10 * s}},
                  fin);
        c.circle(x + d * 10 * s, y - 3 * s, 2.5 * s, 15);
        c.circle(x + d * 10.5 * s, y - 3 * s, 1.2 * s, 0);
        c.thick_line({x - 4 * s, y - 8 * s}, {x + 2 * s, y + 8 * s}, 2 * s, fin);
    };
    fish(80, 70, 1.2, 14, 12, false);
    fish(230, 110, 1.0, 12, 14, true);
    fish(150, 145, 0.8, 13, 11, false);
    fish(260, 55, 0.7, 10, 2, true);
    for (int i = 0; i < 5; ++i) {
        double x = 20 + i * 70;
        c.fill(
            [=](double px, double py) {
                // A strand is the set of pixels within 3 of a sine curve. It ends at y = 180, five
                // rows into the sand that starts at 175, so it looks rooted.
                return py > 110 && py < 180 && std::fabs(px - x - std::sin(py * 0.15) * 5) < 3;
            },
            2);
        c.fill(
            [=](double px, double py) {
                return py > 120 && py < 180 &&
                       std::fabs(px - x - 10 - std::sin(py * 0.2) * 4) < 2.5;
            },
            10);
    }
    for (int i = 0; i < 9; ++i)
        c.ring(60 + i * 27 % 200, 160 - i * 15, 3 + i % 3, 1.2, 11);
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t v : c.cells())
        pixels.push_back(std::uint8_t(v));
    return pixels;
}

// A four-colour ILBM in two planes: a bold checkered kite pattern.
std::vector<std::uint8_t> kites(int& width, int& height) {
    width = 320;
    height = 200;
    // Colours stay within 0 to 3, which is what two planes can hold.
    Canvas c(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            c.set(x, y, ((x / 40 + y / 25) % 2) ? 1 : 0);
    for (int i = 0; i < 6; ++i) {
        double x = 30 + i * 52, y = 40 + (i % 3) * 50;
        // Body and spars swap colours with the parity of i: 2 with spars of 3, then 3 with spars
        // of 2, so the spars stand out on both kinds.
        c.polygon({{x, y - 28}, {x + 18, y}, {x, y + 34}, {x - 18, y}}, 2 + i % 2);
        c.thick_line({x, y - 28}, {x, y + 34}, 2, 3 - i % 2);
        c.thick_line({x - 18, y}, {x + 18, y}, 2, 3 - i % 2);
        for (int t = 0; t < 5; ++t)
            c.circle(x + std::sin(t) * 8, y + 40 + t * 9, 3, 3);
    }
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t v : c.cells())
        pixels.push_back(std::uint8_t(v));
    return pixels;
}

} // namespace

// A name needs an ending that output_kind_of knows, or write_picture fails. The mosaic is drawn
// twice to appear with both a fixed and an automatic palette.
std::vector<DrawnPicture> drawn_pictures() {
    using tesspic::Dither;
    using tesspic::PaletteChoice;
    return {
        {"BALLOONS.PIC", to_image(balloons()), PaletteChoice::cga1, Dither::floyd},
        {"HARBOUR.DAX", to_image(harbour()), PaletteChoice::automatic, Dither::ordered},
        {"CASTLE.RLB", to_image(castle()), PaletteChoice::cga1, Dither::floyd},
        {"GARDEN.SCN", to_image(garden()), PaletteChoice::cga0, Dither::ordered},
        {"MOSAIC.PAK", to_image(mosaic()), PaletteChoice::cga1, Dither::none},
        {"MOSAIC.DAB", to_image(mosaic()), PaletteChoice::automatic, Dither::none},
    };
}

std::vector<IndexedPicture> indexed_pictures() {
    std::vector<IndexedPicture> out;
    IndexedPicture a;
    a.name = "AQUARIUM.LBM";
    a.planes = 4;
    // The call fills in the width and height as well, through its reference parameters.
    a.pixels = aquarium(a.width, a.height);
    // Copying the table in order makes colour number n in the pixels select entry n of the map.
    for (std::uint32_t c : tesspic::cga_colours)
        a.colour_map.push_back(c);
    out.push_back(a);
    IndexedPicture k;
    k.name = "KITES.IFF";
    k.planes = 2;
    k.pixels = kites(k.width, k.height);
    k.colour_map = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    out.push_back(k);
    return out;
}

} // namespace samplegen
