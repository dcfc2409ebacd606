/*
 * Reduces an RGB photo to a 320 x 200 picture in four of the sixteen colours. The photo is first
 * resampled onto a canvas that records which area it covers, and the later stages work within that
 * area. A fixed palette is rendered straight away; otherwise a histogram estimate shortlists
 * colour sets, the candidates are rendered with the requested dither, and the one that looks
 * closest to the canvas when slightly blurred is returned. The same measure can be run on a
 * finished picture, which must then be given the fit it was made with.
 */
#include "convert/quantize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tesspic {

// Packed as 0xRRGGBB, the order rgb_of unpacks. Index bits 0, 1 and 2 switch on blue, green and
// red, and bit 3 adds 0x55 to the channels; entry 6 breaks the pattern, being brown (0xAA5500) and
// not dark yellow.
const std::array<std::uint32_t, 16> cga_colours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Keeps the three colour bits and moves the intensity bit from bit 3 to bit 4, so colour 12
// (binary 1100) becomes 4 + 16 = 20.
std::uint8_t register_value_of(int colour) {
    return static_cast<std::uint8_t>((colour & 7) | ((colour & 8) << 1));
}

namespace {

constexpr int screen_width = 320;
constexpr int screen_height = 200;

// Channels run from 0 to 255 as floats, so averages and diffused errors keep their fractions. The
// error measure also uses the type for sums of several pixels, which go beyond 255 until they are
// divided.
struct Rgb {
    float r, g, b;
};

Rgb rgb_of(std::uint32_t c) {
    return {float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF)};
}

// A perceptual weighting that needs no colour-space conversion.
float distance(const Rgb& a, const Rgb& b) {
    // Red weighs from 2 to nearly 3 as the mean red rises, while blue falls from nearly 3 to 2 and
    // green stays at 4. The result is a squared distance, good for ranking shades but not for
    // averaging.
    float mean_red = (a.r + b.r) * 0.5f;
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return (2.0f + mean_red / 256.0f) * dr * dr + 4.0f * dg * dg +
           (2.0f + (255.0f - mean_red) / 256.0f) * db * db;
}

// The part of the screen the photo covers, [left, right) x [top, bottom);
// the rest stays colour 0.
struct Area {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

struct Canvas {
    std::vector<Rgb> pixels; // 320 x 200
    Area area;
};

// Box-filter resample of the photo onto the 320 x 200 canvas.
Canvas fit_to_screen(const RgbImage& source, Fit fit) {
    Canvas canvas{std::vector<Rgb>(std::size_t(screen_width) * screen_height, Rgb{0, 0, 0}), {}};
    // The monitor shows 320 x 200 on a 4:3 area, so a screen pixel is 1.2
    // times as tall as it is wide.  Padding shrinks the photo's other side
    // to fit; cropping grows it past the screen's edges.
    double source_aspect = double(source.width) / source.height;
    int width = screen_width, height = screen_height;
    bool wide = source_aspect > 4.0 / 3.0;
    // One test serves four cases. A photo of aspect 2 is wide: padding keeps the width and shrinks
    // the height to 133, while cropping keeps the height and grows the width to 480. A square
    // photo is narrow: padding gives a width of 240, cropping a height of 267.
    if (wide == (fit == Fit::pad))
        height = std::max(1, int(std::lround(screen_height * (4.0 / 3.0) / source_aspect)));
    else
        width = std::max(1, int(std::lround(screen_width * source_aspect / (4.0 / 3.0))));
    // Cropping makes one offset negative: a width of 480 gives left = -80. The area is clamped to
    // the screen, but the loops below subtract the unclamped offset, so column 0 samples from
    // position 80 of the enlarged photo and both sides lose the same amount.
    int left = (screen_width - width) / 2, top = (screen_height - height) / 2;
    canvas.area = {std::max(0, left), std::max(0, top), std::min(screen_width, left + width),
                   std::min(screen_height, top + height)};
    const Area& area = canvas.area;
    for (int y = area.top; y < area.bottom; ++y) {
        // Held in 64 bits because it is multiplied by the source height before the division, which
        // could overflow an int for a large photo.
        std::int64_t v = y - top;
        int y0 = int(v * source.height / height);
        // A box takes in at least one source row, so enlarging repeats rows and the pixel count
        // below is never zero. Shrinking 480 rows to 200 gives boxes of rows 0-1, 2-3, 4-6 and so
        // on, with no row skipped or counted twice.
        int y1 = std::max(y0 + 1, int((v + 1) * source.height / height));
        for (int x = area.left; x < area.right; ++x) {
            std::int64_t u = x - left;
            int x0 = int(u * source.width / width);
            int x1 = std::max(x0 + 1, int((u + 1) * source.width / width));
            double r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1; ++sy) {
                // The source is read as rows of three-byte pixels with no padding between rows.
                const std::uint8_t* p = &source.rgb[(std::size_t(sy) * source.width + x0) * 3];
                for (int sx = x0; sx < x1; ++sx, p += 3) {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            }
            double n = double(y1 - y0) * (x1 - x0);
            canvas.pixels[y * screen_width + x] = {float(r / n), float(g / n), float(b / n)};
        }
    }
    return canvas;
}

struct Lab {
    float l, a, b;
};

// The plain Euclidean distance in Lab. The square root matters here because these values are
// summed and averaged, not just compared.
float delta_e(const Lab& p, const Lab& q) {
    float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

// sRGB (0-255) to linear light, tabulated in sixteenths.
float linear_of(float v) {
    // Built once, on the first call, to spare a pow for each channel converted. The 4081 entries
    // cover 0 to 255 in steps of 1/16, and clamping the input keeps the index between 0 and 4080.
    static const std::vector<float> table = [] {
        std::vector<float> t(255 * 16 + 1);
        for (std::size_t i = 0; i < t.size(); ++i) {
            double c = double(i) / (255 * 16);
            t[i] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table[std::size_t(std::lround(std::clamp(v, 0.0f, 255.0f) * 16))];
}

// CIE L*a*b* under D65.
Lab lab_of(const Rgb& c) {
    float r = linear_of(c.r), g = linear_of(c.g), b = linear_of(c.b);
    // The straight piece near zero replaces the cube root, whose slope grows without limit towards
    // black and would exaggerate tiny differences between dark colours.
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    // The divisors are the X and Z of the white point (its Y is 1). They nearly equal the sums of
    // their rows' factors, so a grey gets almost equal fx, fy and fz, and a and b close to zero.
    float fx = f((0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f);
    float fy = f(0.2126f * r + 0.7152f * g + 0.0722f * b);
    float fz = f((0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// picture_error over one canvas: the source's blurred Lab values are worked
// out once and compared with each candidate picture.
class ErrorMeasure {
  public:
    // The canvas is read only during construction; afterwards the area and the Lab values are
    // enough. Halving drops an odd last row or column from the cells: an area 133 rows high has 66
    // rows of cells, and its last pixel row is not measured.
    explicit ErrorMeasure(const Canvas& canvas)
        : area_(canvas.area), cells_across_(area_.width() / 2), cells_down_(area_.height() / 2) {
        labs([&](int x, int y) -> const Rgb& { return canvas.pixels[y * screen_width + x]; },
             source_fine_, source_coarse_);
    }

    // Returns the mean Lab difference from the source, lower being closer. The shades must be in
    // the order the picture's pixel values index them.
    double operator()(const std::array<Rgb, 4>& shades, const FourColourPicture& picture) const {
        auto colour = [&](int x, int y) { return picture.pixels[y * screen_width + x]; };
        // Less than 4 pixels across or down leaves no 4 x 4 window, and the averages at the end
        // would divide by zero. The constructor took the same branch in labs, so both lists hold
        // one entry per pixel in the same order.
        if (cells_across_ < 2 || cells_down_ < 2) {
            std::vector<Lab> fine, coarse;
            labs([&](int x, int y) -> const Rgb& { return shades[colour(x, y)]; }, fine, coarse);
            return mean_distance(coarse, source_coarse_);
        }
        // A cell or window looks like the mix of how many of its pixels show
        // each colour, so the few possible mixes are converted once.
        auto mix_lab = [&](const std::array<int, 4>& n, float total) {
            // Averages the stored channel values, not linear light, exactly as labs does for the
            // source, so both sides of the comparison are blurred the same way.
            Rgb sum{0, 0, 0};
            for (int c = 0; c < 4; ++c)
                sum = {sum.r + n[c] * shades[c].r, sum.g + n[c] * shades[c].g,
                       sum.b + n[c] * shades[c].b};
            return lab_of({sum.r / total, sum.g / total, sum.b / total});
        };
        // A colour's count runs from 0 to 4 in a cell and from 0 to 16 in a window, hence 5 and 17
        // values for each of the three counts in the key.
        std::vector<Lab> fine_mixes(std::size_t(5) * 5 * 5),
            coarse_mixes(std::size_t(17) * 17 * 17);
        std::vector<bool> fine_known(fine_mixes.size()), coarse_known(coarse_mixes.size());
        // The mix of `n` out of `total` pixels, looked up by the first three
        // counts (the fourth follows from them), converted the first time.
        auto mix_once = [&](std::vector<Lab>& mixes, std::vector<bool>& known,
                            const std::array<int, 4>& n, int total) -> const Lab& {
            // The counts are read as digits in base total + 1. For a cell with counts 1, 0, 2, 1
            // the key is (1 * 5 + 0) * 5 + 2 = 27.
            const std::size_t base = std::size_t(total) + 1;
            const std::size_t key =
                (std::size_t(n[0]) * base + std::size_t(n[1])) * base + std::size_t(n[2]);
            if (!known[key]) {
                mixes[key] = mix_lab(n, float(total));
                known[key] = true;
            }
            // The reference stays good because the tables are sized beforehand and never grow.
            return mixes[key];
        };
        std::vector<std::array<int, 4>> counts(source_fine_.size());
        double fine_sum = 0, coarse_sum = 0;
        for (int j = 0; j < cells_down_; ++j)
            for (int i = 0; i < cells_across_; ++i) {
                // Cells are counted from the corner of the area, not of the screen, matching the
                // way labs walks the source.
                int x = area_.left + 2 * i, y = area_.top + 2 * j;
                std::size_t cell = std::size_t(j) * cells_across_ + i;
                std::array<int, 4>& n = counts[cell];
                n = {0, 0, 0, 0};
                ++n[colour(x, y)];
                ++n[colour(x + 1, y)];
                ++n[colour(x, y + 1)];
                ++n[colour(x + 1, y + 1)];
                fine_sum += delta_e(mix_once(fine_mixes, fine_known, n, 4), source_fine_[cell]);
            }
        // Must advance in the order in which labs appended the source windows, row by row, since
        // it is the only index into source_coarse_. It ends as the number of windows: 160 x 100
        // cells make 159 x 99 = 15741.
        std::size_t window = 0;
        for (int j = 0; j + 1 < cells_down_; ++j)
            for (int i = 0; i + 1 < cells_across_; ++i, ++window) {
                std::size_t cell = std::size_t(j) * cells_across_ + i;
                std::array<int, 4> n;
                // Neighbouring windows overlap by a cell, so adding up four stored cell counts
                // gives the 16 pixels without reading the picture again.
                for (int c = 0; c < 4; ++c)
                    n[c] = counts[cell][c] + counts[cell + 1][c] + counts[cell + cells_across_][c] +
                           counts[cell + cells_across_ + 1][c];
                coarse_sum +=
                    delta_e(mix_once(coarse_mixes, coarse_known, n, 16), source_coarse_[window]);
            }
        // The 4 x 4 averages say whether the colours come across; the 2 x 2
        // ones add a share for the graininess of the dither.
        return coarse_sum / double(window) + 0.5 * fine_sum / double(counts.size());
    }

  private:
    // Lab values of the 2 x 2 cells of the area and of the 4 x 4 windows
    // made of 2 x 2 cells, one window per cell step.  An area too thin for
    // cells is compared pixel by pixel.
    template <typename Pixel>
    void labs(const Pixel& pixel, std::vector<Lab>& fine, std::vector<Lab>& coarse) const {
        if (cells_across_ < 2 || cells_down_ < 2) {
            for (int y = area_.top; y < area_.bottom; ++y)
                for (int x = area_.left; x < area_.right; ++x)
                    coarse.push_back(lab_of(pixel(x, y)));
            return;
        }
        // Keeps the undivided cell sums so that the windows can be built from them instead of from
        // the pixels.
        std::vector<Rgb> sums(std::size_t(cells_across_) * cells_down_);
        fine.reserve(sums.size());
        for (int j = 0; j < cells_down_; ++j)
            for (int i = 0; i < cells_across_; ++i) {
                int x = area_.left + 2 * i, y = area_.top + 2 * j;
                const Rgb &a = pixel(x, y), &b = pixel(x + 1, y), &c = pixel(x, y + 1),
                          &d = pixel(x + 1, y + 1);
                Rgb sum{a.r + b.r + c.r + d.r, a.g + b.g + c.g + d.g, a.b + b.b + c.b + d.b};
                sums[std::size_t(j) * cells_across_ + i] = sum;
                fine.push_back(lab_of({sum.r / 4, sum.g / 4, sum.b / 4}));
            }
        coarse.reserve(std::size_t(cells_across_ - 1) * (cells_down_ - 1));
        for (int j = 0; j + 1 < cells_down_; ++j)
            for (int i = 0; i + 1 < cells_across_; ++i) {
                // Four neighbouring cells, two from this row and two from the next. Each holds the
                // sum of 4 pixels, so the total is divided by 16.
                const Rgb* top = &sums[std::size_t(j) * cells_across_ + i];
                const Rgb* bottom = top + cells_across_;
                coarse.push_back(lab_of({(top[0].r + top[1].r + bottom[0].r + bottom[1].r) / 16,
                                         (top[0].g + top[1].g + bottom[0].g + bottom[1].g) / 16,
                                         (top[0].b + top[1].b + bottom[0].b + bottom[1].b) / 16}));
            }
    }

    // Both lists must have the same length and order, as they are compared entry by entry.
    static double mean_distance(const std::vector<Lab>& p, const std::vector<Lab>& q) {
        if (p.empty())
            return 0;
        double sum = 0;
        for (std::size_t i = 0; i < p.size(); ++i)
            sum += delta_e(p[i], q[i]);
        return sum / double(p.size());
    }

    // Must stay declared before the cell counts: members are initialised in declaration order, and
    // the counts are computed from this one.
    Area area_;
    int cells_across_, cells_down_;
    std::vector<Lab> source_fine_, source_coarse_;
};

using ColourSet = std::array<int, 4>;

const ColourSet cga0_set = {0, 10, 12, 14}; // high-intensity set 0
const ColourSet cga1_set = {0, 11, 13, 15}; // high-intensity set 1

// The `wanted` sets of four of the sixteen colours likeliest to show the
// picture well, best first, by a quick estimate over a colour histogram: a
// dither shows a colour as a mix of two palette colours, so each colour
// costs its Lab distance from the nearest mix (along the straight line in
// RGB, where the dithers mix) plus a share for the grain of mixing
// far-apart colours.  Without a dither only the two ends count.
std::vector<ColourSet> likely_sets(const Canvas& canvas, bool mixing, std::size_t wanted) {
    // Eight levels per channel make 8 x 8 x 8 = 512 bins, which keeps the search below independent
    // of the number of pixels.
    std::vector<int> count(512, 0);
    std::vector<Rgb> sum(512, Rgb{0, 0, 0});
    const Area& area = canvas.area;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Rgb& p = canvas.pixels[y * screen_width + x];
            // The top three bits of each channel form the index: (200, 100, 30) gives levels 6, 3
            // and 0, so bin 384 + 24 + 0 = 408.
            int bin = (int(p.r) >> 5) << 6 | (int(p.g) >> 5) << 3 | (int(p.b) >> 5);
            ++count[bin];
            sum[bin] = {sum[bin].r + p.r, sum[bin].g + p.g, sum[bin].b + p.b};
        }
    // Three parallel lists, one entry per occupied bin. An entry uses the average of the bin's own
    // pixels rather than the bin's centre, so a flat colour is judged by its true value.
    std::vector<Rgb> colours;
    std::vector<Lab> labs;
    std::vector<float> weights;
    for (int i = 0; i < 512; ++i)
        if (count[i]) {
            float n = float(count[i]);
            colours.push_back({sum[i].r / n, sum[i].g / n, sum[i].b / n});
            labs.push_back(lab_of(colours.back()));
            weights.push_back(n);
        }
    std::array<Lab, 16> palette;
    for (int c = 0; c < 16; ++c)
        palette[c] = lab_of(rgb_of(cga_colours[c]));
    // cost[pair][colour], count-weighted, for each pair a < b.
    std::array<std::array<int, 16>, 16> pair_index{};
    std::vector<std::vector<float>> cost;
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b) {
            // Filled only for a < b, giving 120 rows. The search below picks its colours in
            // ascending order, so it never looks up an unfilled entry.
            pair_index[a][b] = int(cost.size());
            const Rgb p = rgb_of(cga_colours[a]), q = rgb_of(cga_colours[b]);
            const Rgb d{q.r - p.r, q.g - p.g, q.b - p.b};
            // Cannot be zero, as the sixteen colours all differ; the division below relies on
            // that.
            const float length2 = d.r * d.r + d.g * d.g + d.b * d.b;
            const float grain = 0.5f * delta_e(palette[a], palette[b]);
            std::vector<float> row(colours.size());
            for (std::size_t k = 0; k < colours.size(); ++k) {
                const Rgb& c = colours[k];
                // Projects the colour onto the line between the pair: 0 is all a, 1 is all b, and
                // 0.25 is one part b to three parts a. Clamping keeps colours beyond either end at
                // that end.
                float t = ((c.r - p.r) * d.r + (c.g - p.g) * d.g + (c.b - p.b) * d.b) / length2;
                t = std::clamp(t, 0.0f, 1.0f);
                if (!mixing)
                    t = std::round(t);
                Lab mix = lab_of({p.r + t * d.r, p.g + t * d.g, p.b + t * d.b});
                // The factor t * (1 - t) is zero at either end and peaks at 0.25 for an even mix.
                // Black and white lie about 100 apart, so their grain is 50 and a half-and-half
                // mix costs an extra 12.5 per pixel.
                row[k] = weights[k] * (delta_e(labs[k], mix) + grain * t * (1 - t));
            }
            cost.push_back(std::move(row));
        }
    std::vector<std::pair<double, ColourSet>> best; // kept sorted, at most `wanted`
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            for (int c = b + 1; c < 16; ++c)
                for (int d = c + 1; d < 16; ++d) {
                    // The six pairs that four colours can form. A histogram colour is charged for
                    // the cheapest of them, and the set's error is the sum of those charges. All
                    // 1820 sets are tried, which is why the pair costs were worked out beforehand.
                    const float* rows[6] = {
                        cost[pair_index[a][b]].data(), cost[pair_index[a][c]].data(),
                        cost[pair_index[a][d]].data(), cost[pair_index[b][c]].data(),
                        cost[pair_index[b][d]].data(), cost[pair_index[c][d]].data()};
                    double error = 0;
                    for (std::size_t k = 0; k < colours.size(); ++k)
                        error += std::min({rows[0][k], rows[1][k], rows[2][k], rows[3][k],
                                           rows[4][k], rows[5][k]});
                    // Once the list is full, a set must beat the last entry to get in. This needs
                    // `wanted` to be at least 1, because back() is not allowed on an empty list.
                    if (best.size() == wanted && error >= best.back().first)
                        continue;
                    // Finds the first entry with a larger error, so sets with equal errors stay in
                    // the order they were tried.
                    auto at = std::upper_bound(best.begin(), best.end(), error,
                                               [](double e, const std::pair<double, ColourSet>& p) {
                                                   return e < p.first;
                                               });
                    best.insert(at, {error, ColourSet{a, b, c, d}});
                    if (best.size() > wanted)
                        best.pop_back();
                }
    std::vector<ColourSet> sets;
    for (auto& [error, set] : best) {
        // Colour 0 is the screen's background: put the darkest colour there.
        std::sort(set.begin(), set.end(),
                  [&](int x, int y) { return palette[x].l < palette[y].l; });
        sets.push_back(set);
    }
    return sets;
}

// Returns an index from 0 to 3 into the shades. On a tie the lower index wins, because a later
// shade must be strictly closer.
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

void map_plain(const Canvas& canvas, const std::array<Rgb, 4>& shades, FourColourPicture& out) {
    const Area& area = canvas.area;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            out.pixels[y * screen_width + x] =
                std::uint8_t(nearest(canvas.pixels[y * screen_width + x], shades));
}

void map_ordered(const Canvas& canvas, const std::array<Rgb, 4>& shades, FourColourPicture& out) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const float spread = 64.0f; // about the gap between neighbouring shades
    const Area& area = canvas.area;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            // Turns the thresholds 0 to 15 into offsets centred on zero, which with the spread run
            // from -30 to +30 in steps of 4. They average to nothing over a 4 x 4 tile, so the
            // overall brightness hardly shifts except where clamping cuts in.
            float offset = (bayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
            Rgb p = canvas.pixels[y * screen_width + x];
            // The same offset goes to all three channels, so the pattern makes a pixel lighter or
            // darker instead of pushing it towards one primary.
            p = {clamp_channel(p.r + offset * spread), clamp_channel(p.g + offset * spread),
                 clamp_channel(p.b + offset * spread)};
            out.pixels[y * screen_width + x] = std::uint8_t(nearest(p, shades));
        }
}

void map_floyd(const Canvas& canvas, const std::array<Rgb, 4>& shades, FourColourPicture& out) {
    // Works on a copy because the diffusion changes pixels still to be visited, while the canvas
    // is reused for the other candidate sets.
    std::vector<Rgb> pixels = canvas.pixels;
    const Area& area = canvas.area;
    auto spread_error = [&](int x, int y, const Rgb& e, float weight) {
        // Error that would leave the area is dropped. No test against the top is needed, as error
        // only goes along the current row or to the one below.
        if (x < area.left || x >= area.right || y >= area.bottom)
            return;
        Rgb& p = pixels[y * screen_width + x];
        // Clamping stops error from piling up where the four shades cannot reach a colour;
        // otherwise it would smear far into neighbouring parts of the picture.
        p = {clamp_channel(p.r + e.r * weight), clamp_channel(p.g + e.g * weight),
             clamp_channel(p.b + e.b * weight)};
    };
    // Serpentine scan avoids the diagonal drift of one-way error diffusion.
    for (int y = area.top; y < area.bottom; ++y) {
        bool left_to_right = (y % 2) == 0;
        int step = left_to_right ? 1 : -1;
        for (int i = 0; i < area.width(); ++i) {
            int x = left_to_right ? area.left + i : area.right - 1 - i;
            // Read only now, so it already includes the error handed on by pixels visited earlier.
            const Rgb p = pixels[y * screen_width + x];
            int c = nearest(p, shades);
            out.pixels[y * screen_width + x] = std::uint8_t(c);
            Rgb e{p.r - shades[c].r, p.g - shades[c].g, p.b - shades[c].b};
            // The weights add up to 16/16, so an error of 32 is passed on as 14, 6, 10 and 2. They
            // mirror with the scan direction through `step`, so the largest share goes to the next
            // pixel visited and none to one already set.
            spread_error(x + step, y, e, 7.0f / 16);
            spread_error(x - step, y + 1, e, 3.0f / 16);
            spread_error(x, y + 1, e, 5.0f / 16);
            spread_error(x + step, y + 1, e, 1.0f / 16);
        }
    }
}

std::array<Rgb, 4> shades_of(const ColourSet& colours) {
    std::array<Rgb, 4> shades;
    for (int i = 0; i < 4; ++i)
        shades[i] = rgb_of(cga_colours[colours[i]]);
    return shades;
}

// The picture in `colours`; outside the photo's area everything is colour 0.
FourColourPicture render(const Canvas& canvas, const ColourSet& colours, Dither dither) {
    // The mapping functions write only inside the area, so the margins keep the values a new
    // picture starts with.
    FourColourPicture out;
    out.colours = colours;
    std::array<Rgb, 4> shades = shades_of(colours);
    switch (dither) {
    case Dither::none:
        map_plain(canvas, shades, out);
        break;
    case Dither::ordered:
        map_ordered(canvas, shades, out);
        break;
    case Dither::floyd:
        map_floyd(canvas, shades, out);
        break;
    }
    return out;
}

} // namespace

FourColourPicture make_four_colour(const RgbImage& source, PaletteChoice palette, Dither dither,
                                   Fit fit) {
    Canvas canvas = fit_to_screen(source, fit);
    // The fixed palettes return here without building the histogram or measuring any error.
    if (palette == PaletteChoice::cga0)
        return render(canvas, cga0_set, dither);
    if (palette == PaletteChoice::cga1)
        return render(canvas, cga1_set, dither);
    // With the two fixed sets added, at most eight pictures are rendered and measured.
    const std::size_t shortlist = 6;
    // The estimate only shortlists; the dithered results decide.  The fixed
    // sets are always tried, so the choice is never worse than either.
    std::vector<ColourSet> sets = likely_sets(canvas, dither != Dither::none, shortlist);
    for (const ColourSet& fixed : {cga0_set, cga1_set})
        if (std::find(sets.begin(), sets.end(), fixed) == sets.end())
            sets.push_back(fixed);
    // Built once, outside the loop, so the source's Lab values are shared by all the candidates.
    ErrorMeasure measure(canvas);
    FourColourPicture best;
    double best_error = std::numeric_limits<double>::max();
    for (const ColourSet& set : sets) {
        FourColourPicture picture = render(canvas, set, dither);
        double error = measure(shades_of(set), picture);
        // Strictly less, so on a tie the earlier candidate stays, and those from the estimate come
        // before the fixed sets.
        if (error < best_error) {
            best_error = error;
            best = picture;
        }
    }
    return best;
}

// Rebuilds the canvas from the photo and takes the colours from the picture itself. With a
// different fit the area would not match the one the picture was drawn in, and margins would be
// compared with photo.
double picture_error(const RgbImage& source, const FourColourPicture& picture, Fit fit) {
    Canvas canvas = fit_to_screen(source, fit);
    return ErrorMeasure(canvas)(shades_of(picture.colours), picture);
}

} // namespace tesspic
