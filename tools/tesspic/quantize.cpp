/*
 * Reduces an RGB picture to 320 x 200 pixels in four of the sixteen CGA colours. The source is
 * first averaged onto a black-bordered canvas; the four colours are then fixed or searched for on
 * that canvas, and a mapping step turns canvas pixels into numbers 0 to 3. Those numbers are
 * positions in the chosen colour list, so the list must be in its final order before the mapping
 * starts. Colour comparisons, in the search and in the mapping alike, go through the same weighted
 * distance.
 */
#include "tools/tesspic/quantize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tesspic {

// Each entry is 0xRRGGBB. Entries 8 to 15 are the bright counterparts of 0 to 7, which is why bit
// 3 of the index can be treated as an intensity bit.
const std::array<std::uint32_t, 16> cga_colours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Moves the intensity bit from bit 3 to bit 4 and leaves the low three bits in place: colour 11
// becomes 3 | 16 = 0x13.
std::uint8_t register_value_of(int colour) {
    return static_cast<std::uint8_t>((colour & 7) | ((colour & 8) << 1));
}

namespace {

constexpr int screen_width = 320;
constexpr int screen_height = 200;

struct Rgb {
    float r, g, b;
};

Rgb rgb_of(std::uint32_t c) {
    return {float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF)};
}

// A perceptual weighting that needs no colour-space conversion.
float distance(const Rgb& a, const Rgb& b) {
    // Green has the fixed weight 4, while red grows from 2 to nearly 3 as the two colours get
    // redder and blue does the reverse. The result is a squared distance without a root, good for
    // comparing but not a length.
    float mean_red = (a.r + b.r) * 0.5f;
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return (2.0f + mean_red / 256.0f) * dr * dr + 4.0f * dg * dg +
           (2.0f + (255.0f - mean_red) / 256.0f) * db * db;
}

// Box-filter resample into the fitted rectangle of a 320 x 200 canvas.
std::vector<Rgb> fit_to_screen(const RgbImage& source) {
    std::vector<Rgb> canvas(screen_width * screen_height, Rgb{0, 0, 0});
    // The monitor shows 320 x 200 on a 4:3 area, so a screen pixel is 1.2
    // times as tall as it is wide.
    double source_aspect = double(source.width) / source.height;
    // One side fills the screen and the other shrinks. A 1600 x 900 source gives 320 x 150 with 25
    // black rows above and below; a square one gives 240 x 200 with 40 black columns at either
    // side. The lower limit of 1 keeps a very long or narrow picture from vanishing.
    int width = screen_width, height = screen_height;
    if (source_aspect > 4.0 / 3.0)
        height = std::max(1, int(std::lround(screen_height * (4.0 / 3.0) / source_aspect)));
    else
        width = std::max(1, int(std::lround(screen_width * source_aspect / (4.0 / 3.0))));
    int left = (screen_width - width) / 2, top = (screen_height - height) / 2;
    for (int y = 0; y < height; ++y) {
        int y0 = int(std::int64_t(y) * source.height / height);
        // When the source is smaller than the target, both ends can fall on the same source row;
        // taking at least one row keeps the divisor n above zero. With 100 source rows on 200, row
        // 0 would otherwise span 0 to 0.
        int y1 = std::max(y0 + 1, int(std::int64_t(y + 1) * source.height / height));
        for (int x = 0; x < width; ++x) {
            int x0 = int(std::int64_t(x) * source.width / width);
            int x1 = std::max(x0 + 1, int(std::int64_t(x + 1) * source.width / width));
            double r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = &source.rgb[(std::size_t(sy) * source.width + x0) * 3];
                for (int sx = x0; sx < x1; ++sx, p += 3) {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            }
            double n = double(y1 - y0) * (x1 - x0);
            canvas[(top + y) * screen_width + left + x] = {float(r / n), float(g / n),
                                                           float(b / n)};
        }
    }
    return canvas;
}

// The four of the sixteen colours that show the picture with the least error.
std::array<int, 4> best_four(const std::vector<Rgb>& canvas) {
    // A coarse histogram keeps the search over all 1820 sets cheap.
    std::vector<int> count(4096, 0);
    std::vector<Rgb> centre(4096, Rgb{0, 0, 0});
    for (const Rgb& p : canvas) {
        // Four bits of each channel form the bin number: 200, 100, 50 gives 12, 6, 3 and so bin
        // 3171. The canvas includes the black borders, so they weigh in the choice of colours too.
        int bin = (int(p.r) >> 4) << 8 | (int(p.g) >> 4) << 4 | (int(p.b) >> 4);
        ++count[bin];
    }
    std::vector<int> bins;
    for (int i = 0; i < 4096; ++i) {
        if (count[i] == 0)
            continue;
        // The middle of the bin stands for its pixels; bin 3171 counts as 200, 104, 56.
        centre[i] = {float((i >> 8) * 16 + 8), float(((i >> 4) & 15) * 16 + 8),
                     float((i & 15) * 16 + 8)};
        bins.push_back(i);
    }
    std::array<std::array<float, 16>, 4096> cost{};
    // Multiplying by the pixel count here lets the search below add one number per bin, whatever
    // the number of pixels in it.
    for (int bin : bins)
        for (int c = 0; c < 16; ++c)
            cost[bin][c] = distance(centre[bin], rgb_of(cga_colours[c])) * float(count[bin]);
    std::array<int, 4> best{0, 3, 5, 15};
    double best_error = std::numeric_limits<double>::max();
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            for (int c = b + 1; c < 16; ++c)
                for (int d = c + 1; d < 16; ++d) {
                    double error = 0;
                    for (int bin : bins)
                        error += std::min(std::min(cost[bin][a], cost[bin][b]),
                                          std::min(cost[bin][c], cost[bin][d]));
                    // The strict comparison keeps the first set found when two have equal error,
                    // so the result is repeatable.
                    if (error < best_error) {
                        best_error = error;
                        best = {a, b, c, d};
                    }
                }
    // Colour 0 is the screen's background: put the darkest colour there.
    std::sort(best.begin(), best.end(), [](int x, int y) {
        // Orders by weighted brightness, not by colour number: colour 5 comes to about 70 and
        // colour 3 to about 119, so 5 goes first.
        Rgb p = rgb_of(cga_colours[x]), q = rgb_of(cga_colours[y]);
        return p.r * 0.3f + p.g * 0.59f + p.b * 0.11f < q.r * 0.3f + q.g * 0.59f + q.b * 0.11f;
    });
    return best;
}

// Returns a position 0 to 3 in shades, not a CGA colour number. On a tie the lower position wins.
int nearest(const Rgb& p, const std::array<Rgb, 4>& shades) {
    int best = 0;
    float best_distance = distance(p, shades[0]);
    for (int i = 1; i < 4; ++i) {
        float d = distance(p, shades[i]);
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

float clamp_channel(float v) {
    return std::clamp(v, 0.0f, 255.0f);
}

void map_plain(const std::vector<Rgb>& canvas, const std::array<Rgb, 4>& shades,
               FourColourPicture& out) {
    for (std::size_t i = 0; i < canvas.size(); ++i)
        out.pixels[i] = std::uint8_t(nearest(canvas[i], shades));
}

void map_ordered(const std::vector<Rgb>& canvas, const std::array<Rgb, 4>& shades,
                 FourColourPicture& out) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const float spread = 64.0f; // about the gap between neighbouring shades
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            // Centres the sixteen thresholds on zero, so the pattern does not brighten or darken
            // the picture overall: 0 gives -0.46875 and 15 gives +0.46875, which is 30 levels down
            // or up after the spread.
            float offset = (bayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
            Rgb p = canvas[y * screen_width + x];
            p = {clamp_channel(p.r + offset * spread), clamp_channel(p.g + offset * spread),
                 clamp_channel(p.b + offset * spread)};
            out.pixels[y * screen_width + x] = std::uint8_t(nearest(p, shades));
        }
}

// Takes the canvas by value because it doubles as the store of carried error: each pixel's share
// is added to neighbours not yet visited.
void map_floyd(std::vector<Rgb> canvas, const std::array<Rgb, 4>& shades, FourColourPicture& out) {
    auto spread_error = [&](int x, int y, const Rgb& e, float weight) {
        // Error that would leave the picture at the sides or the bottom is dropped. No test for y
        // below 0 is needed, as error goes to the same row or the next.
        if (x < 0 || x >= screen_width || y >= screen_height)
            return;
        Rgb& p = canvas[y * screen_width + x];
        p = {clamp_channel(p.r + e.r * weight), clamp_channel(p.g + e.g * weight),
             clamp_channel(p.b + e.b * weight)};
    };
    // Serpentine scan avoids the diagonal drift of one-way error diffusion.
    for (int y = 0; y < screen_height; ++y) {
        bool left_to_right = (y % 2) == 0;
        int step = left_to_right ? 1 : -1;
        for (int i = 0; i < screen_width; ++i) {
            int x = left_to_right ? i : screen_width - 1 - i;
            const Rgb p = canvas[y * screen_width + x];
            int c = nearest(p, shades);
            out.pixels[y * screen_width + x] = std::uint8_t(c);
            // Measured from the pixel with its carried error included, so error passes on along
            // the row. The four weights add up to 16/16: an error of 100 sends 43.75 ahead and
            // 18.75, 31.25 and 6.25 to the row below. Using step mirrors the pattern on rows
            // scanned backwards.
            Rgb e{p.r - shades[c].r, p.g - shades[c].g, p.b - shades[c].b};
            spread_error(x + step, y, e, 7.0f / 16);
            spread_error(x - step, y + 1, e, 3.0f / 16);
            spread_error(x, y + 1, e, 5.0f / 16);
            spread_error(x + step, y + 1, e, 1.0f / 16);
        }
    }
}

} // namespace

// The maps write out.pixels by index, so a new FourColourPicture must already have room for 320 x
// 200 pixels.
FourColourPicture make_four_colour(const RgbImage& source, PaletteChoice palette, Dither dither) {
    std::vector<Rgb> canvas = fit_to_screen(source);
    FourColourPicture out;
    switch (palette) {
    case PaletteChoice::cga0:
        out.colours = {0, 10, 12, 14};
        break; // high-intensity set 0
    case PaletteChoice::cga1:
        out.colours = {0, 11, 13, 15};
        break; // high-intensity set 1
    case PaletteChoice::automatic:
        out.colours = best_four(canvas);
        break;
    }
    // Built after the palette is settled, in the same order as out.colours, so that a pixel value
    // n means out.colours[n].
    std::array<Rgb, 4> shades;
    for (int i = 0; i < 4; ++i)
        shades[i] = rgb_of(cga_colours[out.colours[i]]);
    switch (dither) {
    case Dither::none:
        map_plain(canvas, shades, out);
        break;
    case Dither::ordered:
        map_ordered(canvas, shades, out);
        break;
    case Dither::floyd:
        // The canvas can be given away here because the palette search has already finished with
        // it.
        map_floyd(std::move(canvas), shades, out);
        break;
    }
    return out;
}

} // namespace tesspic
