// `tesspic make` on a 640 x 480 photo-like PNG: the whole command (read,
// fit, four colours, dither, write) and the colour reduction alone, for
// each dither; and the PNG encoding of a shown screen, which `tesspic show`
// and the headless `shot` spend most of their time in.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/quantize.h"
#include "host/png/png_encoder.h"
#include "tests/support/temp_folder.h"
#include "tools/tesspic/commands.h"
#include "tools/tesspic/image_io.h"

namespace {

namespace fs = std::filesystem;

// Smooth colour gradients with a ring pattern and fine noise over them, so
// every dither has real work and the PNG does not shrink to nothing.
tesspic::RgbImage photo() {
    tesspic::RgbImage image;
    image.width = 640;
    image.height = 480;
    image.rgb.resize(640u * 480u * 3u);
    std::uint32_t noise = 12345;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = static_cast<int>((noise >> 16) & 31) - 16;
            const int ring = ((x - 320) * (x - 320) + (y - 240) * (y - 240)) / 900 % 2 ? 40 : 0;
            std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * 640 + x) * 3];
            auto clamp = [](int v) {
                return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            p[0] = clamp(x * 255 / 639 + n - ring);
            p[1] = clamp(y * 255 / 479 + n);
            p[2] = clamp((x + y) * 255 / 1118 + n + ring);
        }
    return image;
}

class Scratch {
  public:
    Scratch() : folder_("tess-tesspic-bench") {
        std::string error;
        ready_ = tesspic::write_png(folder_.file("photo.png"), photo(), error);
    }
    bool ready() const { return ready_; }
    std::string path(const char* name) const { return folder_.file(name); }

  private:
    test_support::TempFolder folder_;
    bool ready_ = false;
};

const char* const dither_names[] = {"none", "ordered", "floyd"};

// Argument: the dither (0 none, 1 ordered, 2 floyd).  Writes a .DAB.
void BM_TesspicMake(benchmark::State& state) {
    Scratch scratch;
    if (!scratch.ready()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::vector<std::string> args = {scratch.path("photo.png"), "-o",
                                           scratch.path("PHOTO.DAB"), "--dither",
                                           dither_names[state.range(0)]};
    for (auto _ : state) {
        if (tesspic::make_command(args) != tesspic::exit_ok) {
            state.SkipWithError("tesspic make failed");
            break;
        }
    }
}
BENCHMARK(BM_TesspicMake)->ArgName("dither")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MakeFourColour(benchmark::State& state) {
    const tesspic::RgbImage image = photo();
    const auto dither = static_cast<tesspic::Dither>(state.range(0));
    for (auto _ : state) {
        tesspic::FourColourPicture four =
            tesspic::make_four_colour(image, tesspic::PaletteChoice::automatic, dither);
        benchmark::DoNotOptimize(four.pixels.data());
    }
}
BENCHMARK(BM_MakeFourColour)
    ->ArgName("dither")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// A VGA screen of 16 colours in bands and blocks with some detail, as a
// shown frame holds it.  Arguments: width and height.
void BM_EncodeShownPng(benchmark::State& state) {
    static const std::uint32_t vga[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c = (x / 40 + y / 30) % 16;
            if ((x * x + y * 3) % 37 == 0)
                c = (c + 5) % 16;
            rgb[static_cast<std::size_t>(y) * w + x] = vga[c];
        }
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr) {
        state.SkipWithError("no /dev/null");
        return;
    }
    for (auto _ : state)
        if (!host::encode_rgb_png(sink, w, h, rgb.data()))
            state.SkipWithError("libpng failed");
    std::fclose(sink);
}
BENCHMARK(BM_EncodeShownPng)
    ->ArgNames({"w", "h"})
    ->Args({320, 200})
    ->Args({640, 480})
    ->Unit(benchmark::kMillisecond);

} // namespace
