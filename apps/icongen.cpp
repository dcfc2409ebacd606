// Draws the programs' desktop icons from the samples' own clip art, in the
// player's four colours, at every size of the icon theme:
//   tess_icongen OUTPUT_FOLDER   writes OUTPUT_FOLDER/<n>x<n>/apps/{tessellon,tessforge}.png
// Every size is drawn afresh at its own resolution (no scaling of a large
// icon), so small icons stay crisp and keep to the four colours.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/quantize.h"
#include "host/png/png_encoder.h"
#include "tools/samplegen/samples.h"

namespace {

using samplegen::Canvas;

constexpr int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr std::uint32_t clear = 0xFF000000; // transparent

// The standard mode's four colours: black, light cyan, light magenta, white.
const std::uint32_t black = tesspic::cga_colours[0];
const std::uint32_t cyan = tesspic::cga_colours[11];
const std::uint32_t magenta = tesspic::cga_colours[13];
const std::uint32_t white = tesspic::cga_colours[15];

const samplegen::ClipArt& clip_art(const char* name) {
    static const std::vector<samplegen::ClipArt> party = samplegen::party_library();
    for (const samplegen::ClipArt& art : party)
        if (art.name == name)
            return art;
    return party.front();
}

bool ink_at(const samplegen::ClipArt& art, int x, int y) {
    return (art.bitmap[y * 11 + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Shapes are laid out on a 16 x 16 grid of units and sampled at each pixel.
class Icon {
  public:
    explicit Icon(int size) : canvas_(size, size, clear), unit_(size / 16.0) {}

    // The rounded black tile every icon stands on.
    void tile() {
        const double r = 2.5 * unit_, lo = 0.5 * unit_, hi = 15.5 * unit_;
        canvas_.fill(
            [=](double x, double y) {
                if (x < lo || y < lo || x > hi || y > hi)
                    return false;
                const double cx = x < lo + r ? lo + r : (x > hi - r ? hi - r : x);
                const double cy = y < lo + r ? lo + r : (y > hi - r ? hi - r : y);
                return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            },
            black);
    }

    void rect(double x0, double y0, double x1, double y1, std::uint32_t v) {
        canvas_.rect(x0 * unit_, y0 * unit_, x1 * unit_, y1 * unit_, v);
    }

    // A frame at least one pixel wide.
    void frame(double x0, double y0, double x1, double y1, double width, std::uint32_t v) {
        const double w = std::max(width, 1.0 / unit_);
        rect(x0, y0, x1, y0 + w, v);
        rect(x0, y1 - w, x1, y1, v);
        rect(x0, y0, x0 + w, y1, v);
        rect(x1 - w, y0, x1, y1, v);
    }

    // A clip-art graphic stretched over a box; its ink in `ink`.
    void stamp(const samplegen::ClipArt& art, double x0, double y0, double x1, double y1,
               std::uint32_t ink) {
        const double px0 = x0 * unit_, py0 = y0 * unit_, w = (x1 - x0) * unit_,
                     h = (y1 - y0) * unit_;
        canvas_.fill(
            Canvas::Box{px0, py0, px0 + w, py0 + h},
            [&](double x, double y) {
                const int bx = static_cast<int>((x - px0) / w * 88);
                const int by = static_cast<int>((y - py0) / h * 52);
                return bx >= 0 && by >= 0 && bx < 88 && by < 52 && ink_at(art, bx, by);
            },
            ink);
    }

    // Moves the square of `side` units at (ax, ay) and the one at (bx, by)
    // into each other's place.
    void swap_squares(double ax, double ay, double bx, double by, double side) {
        const int n = pixel(side), pax = pixel(ax), pay = pixel(ay), pbx = pixel(bx),
                  pby = pixel(by);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const std::uint32_t a = canvas_.at(pax + x, pay + y);
                canvas_.set(pax + x, pay + y, canvas_.at(pbx + x, pby + y));
                canvas_.set(pbx + x, pby + y, a);
            }
    }

    const Canvas& canvas() const { return canvas_; }

  private:
    int pixel(double units) const { return static_cast<int>(std::lround(units * unit_)); }

    Canvas canvas_;
    double unit_;
};

// The player: a picture cut into four pieces, two of them swapped, the
// play cursor on one.
Icon player_icon(int size) {
    Icon icon(size);
    icon.tile();
    icon.rect(2, 2, 14, 14, cyan);
    // Stamped three times a little apart: bold enough for the smallest sizes.
    for (double shift : {-0.4, 0.0, 0.4})
        icon.stamp(clip_art("STAR"), 2.5 + shift, 3, 13.5 + shift, 13, magenta);
    icon.swap_squares(2, 2, 8, 8, 6);
    icon.rect(7.6, 2, 8.4, 14, black);
    icon.rect(2, 7.6, 14, 8.4, black);
    icon.frame(8.4, 8.4, 14, 14, 0.7, white);
    return icon;
}

// The maker: a graphic stamped on the picture and another being placed in
// its dotted frame.
Icon maker_icon(int size) {
    Icon icon(size);
    icon.tile();
    icon.rect(2, 2, 14, 14, cyan);
    icon.stamp(clip_art("HEART"), 2.5, 7, 10.5, 13.5, magenta);
    icon.stamp(clip_art("STAR"), 7, 2.5, 13.5, 8.5, white);
    icon.frame(6.5, 2.2, 13.8, 8.8, 0.5, black);
    return icon;
}

bool write_icon(const std::filesystem::path& path, const Icon& icon) {
    std::error_code failed;
    std::filesystem::create_directories(path.parent_path(), failed);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "tess_icongen: cannot write %s\n", path.c_str());
        return false;
    }
    const Canvas& c = icon.canvas();
    bool ok = host::encode_indexed_png(file, c.width(), c.height(), c.cells().data(), clear);
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "tess_icongen: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

// Sizes after the folder replace the icon theme's (the web page's 192 and 512).
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tess_icongen OUTPUT_FOLDER [SIZE...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::vector<int> sizes(std::begin(icon_sizes), std::end(icon_sizes));
    if (argc > 2)
        sizes.clear();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "tess_icongen: no icon of size '%s'\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    bool ok = true;
    for (int size : sizes) {
        const std::filesystem::path apps =
            out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        ok = write_icon(apps / "tessellon.png", player_icon(size)) && ok;
        ok = write_icon(apps / "tessforge.png", maker_icon(size)) && ok;
    }
    return ok ? 0 : 1;
}
