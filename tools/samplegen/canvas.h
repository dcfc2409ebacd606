// A tiny rasteriser for the sample pictures and clip art: filled circles,
// ellipses, polygons, gradients, all on an RGB or one-colour-number canvas.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace samplegen {

struct Point {
    double x, y;
};

// A canvas of values (0xRRGGBB or colour numbers).
class Canvas {
  public:
    Canvas(int width, int height, std::uint32_t fill = 0)
        : width_(width), height_(height), cells_(width * height, fill) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // Does no range check, unlike set(): the caller must keep x and y inside the canvas.
    std::uint32_t at(int x, int y) const { return cells_[y * width_ + x]; }
    // Writes outside the canvas are dropped, so a caller may let a shape overhang the edges.
    void set(int x, int y, std::uint32_t v) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            cells_[y * width_ + x] = v;
    }
    const std::vector<std::uint32_t>& cells() const { return cells_; }

    struct Box {
        double x0, y0, x1, y1;
    };

    // Every pixel whose centre lies in `box` and satisfies `inside` gets the
    // value from `paint`.
    void fill(Box box, const std::function<bool(double, double)>& inside,
              const std::function<std::uint32_t(int, int)>& paint) {
        // The box only limits the scan and is rounded outwards: 2.3 to 5.6 visits columns 2 to 6.
        // `inside` makes the decision for each pixel. Clamping to the canvas here is what allows
        // the loop to write cells without a check.
        int x0 = std::max(0, int(std::floor(box.x0))),
            x1 = std::min(width_, int(std::ceil(box.x1)) + 1);
        int y0 = std::max(0, int(std::floor(box.y0))),
            y1 = std::min(height_, int(std::ceil(box.y1)) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (inside(x + 0.5, y + 0.5))
                    cells_[y * width_ + x] = paint(x, y);
    }
    void fill(const std::function<bool(double, double)>& inside,
              const std::function<std::uint32_t(int, int)>& paint) {
        fill(Box{0, 0, double(width_), double(height_)}, inside, paint);
    }
    void fill(const std::function<bool(double, double)>& inside, std::uint32_t value) {
        fill(inside, [value](int, int) { return value; });
    }
    void fill(Box box, const std::function<bool(double, double)>& inside, std::uint32_t value) {
        fill(box, inside, [value](int, int) { return value; });
    }
    void rect(double x0, double y0, double x1, double y1, std::uint32_t v) {
        // The upper edges are excluded, so rectangles that share an edge neither overlap nor leave
        // a gap: 2 to 4 takes columns 2 and 3, with centres 2.5 and 3.5, and the next starts at
        // column 4.
        fill([=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, v);
    }
    void ellipse(double cx, double cy, double rx, double ry, std::uint32_t v) {
        fill(
            Box{cx - rx, cy - ry, cx + rx, cy + ry},
            [=](double x, double y) {
                // Scales the ellipse to a unit circle. A zero radius gives infinity or NaN, the
                // comparison fails and nothing is painted.
                double dx = (x - cx) / rx, dy = (y - cy) / ry;
                return dx * dx + dy * dy <= 1.0;
            },
            v);
    }
    void circle(double cx, double cy, double r, std::uint32_t v) { ellipse(cx, cy, r, r, v); }
    void ring(double cx, double cy, double r, double thickness, std::uint32_t v) {
        fill(
            Box{cx - r, cy - r, cx + r, cy + r},
            [=](double x, double y) {
                double d = std::hypot(x - cx, y - cy);
                // The band grows inwards from r: radius 10 and thickness 3 paint distances 7 to
                // 10. A thickness of r or more gives a full disc.
                return d <= r && d >= r - thickness;
            },
            v);
    }
    void polygon(const std::vector<Point>& points, std::uint32_t v) {
        // Starts inside out so that the first point sets all four edges. With no points it stays
        // that way and the scan visits nothing.
        Box box{1e9, 1e9, -1e9, -1e9};
        for (const Point& p : points)
            box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
                   std::max(box.y1, p.y)};
        fill(
            box, [&points](double x, double y) { return contains(points, x, y); }, v);
    }
    void thick_line(Point a, Point b, double width, std::uint32_t v) {
        fill(
            Box{std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::max(a.x, b.x) + width,
                std::max(a.y, b.y) + width},
            [=](double x, double y) {
                double vx = b.x - a.x, vy = b.y - a.y;
                // Position of the nearest point along the line, 0 at a and 1 at b. The ends must
                // differ: equal ones give 0 / 0, a NaN, and nothing is painted.
                double t = ((x - a.x) * vx + (y - a.y) * vy) / (vx * vx + vy * vy);
                // Clamping to the segment makes the ends round.
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                return std::hypot(x - (a.x + t * vx), y - (a.y + t * vy)) <= width / 2;
            },
            v);
    }

    // Even-odd rule: counts the edges crossed by a ray going right from (x, y), and an odd count
    // means inside. In the square from (0, 0) to (4, 4), the point (1, 1) crosses only the edge at
    // x = 4. The first test passes only edges whose ends lie on different sides of y, so the
    // division never meets a zero height and a shared corner is not counted twice.
    static bool contains(const std::vector<Point>& p, double x, double y) {
        bool in = false;
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            if ((p[i].y > y) != (p[j].y > y) &&
                x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                in = !in;
        return in;
    }

  private:
    int width_, height_;
    // Row by row: at width 320, pixel (5, 2) is cell 2 * 320 + 5 = 645.
    std::vector<std::uint32_t> cells_;
};

inline std::uint32_t rgb(int r, int g, int b) {
    // Without the clamp a value above 255 would spill into the neighbouring channel.
    auto c = [](int v) { return std::uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// Blends each channel on its own, from a at t = 0 to b at t = 1, rounding to nearest: 0 and 255 at
// 0.5 give 128. For t outside that range rgb() clamps the result.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    auto ch = [&](int shift) {
        double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return int(x + 0.5);
    };
    return rgb(ch(16), ch(8), ch(0));
}

} // namespace samplegen
