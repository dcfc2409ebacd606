// Speed of the picture readers: unpacking a packed screen picture, loading a
// raw one, and reading and drawing a 640 x 480, 4-plane ByteRun1 ILBM on each
// adapter - against netpbm's ilbmtoppm decoding the same file (a whole
// process, since it has no library entry point we could time alone).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

#include "../tests/picture/ilbm_builder.h"
#include "../tests/platform/scratch_machine.h"
#include "picture/ilbm_format.h"
#include "picture/screen_formats.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "player/pictures/ilbm_reader.h"
#include "player/pictures/screen_loader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A screen image as the maker makes them: a checkerboard background with
// four stamped graphics of fine detail.
Bytes maker_screen_image() {
    Bytes image(picture::screen_image_size, 0);
    for (int line = 0; line < picture::screen_lines; ++line) {
        for (int c = 0; c < picture::line_bytes; ++c) {
            std::uint8_t v = line % 2 ? 0x99 : 0x66;
            const bool stamped =
                (c % 40) >= 8 && (c % 40) < 30 && (line % 100) >= 20 && (line % 100) < 72;
            if (stamped)
                v = static_cast<std::uint8_t>(c * 29 + line * 7);
            image[picture::line_offset(line) + static_cast<std::size_t>(c)] = v;
        }
    }
    return image;
}

// A busy screen image: bands of colour broken every few bytes by detail,
// so most items are short runs and single bytes.
Bytes drawn_screen_image() {
    Bytes image(picture::screen_image_size, 0);
    for (int line = 0; line < picture::screen_lines; ++line) {
        for (int c = 0; c < picture::line_bytes; ++c) {
            std::uint8_t v = static_cast<std::uint8_t>(((c / 10 + line / 25) % 4) * 0x55);
            if ((c * 7 + line * 3) % 11 == 0)
                v = static_cast<std::uint8_t>(c * 13 + line);
            image[picture::line_offset(line) + static_cast<std::size_t>(c)] = v;
        }
    }
    return image;
}

// Packs the 16000 line bytes with markers 0xF0 and 0xF1.
Bytes pack_screen(const Bytes& image) {
    Bytes line_bytes;
    for (int line = 0; line < picture::screen_lines; ++line) {
        const auto from = image.begin() + static_cast<std::ptrdiff_t>(picture::line_offset(line));
        line_bytes.insert(line_bytes.end(), from, from + picture::line_bytes);
    }
    const std::uint8_t s = 0xF0, l = 0xF1;
    Bytes out = {0, s, l};
    for (std::size_t i = 0; i < line_bytes.size();) {
        std::size_t run = 1;
        while (i + run < line_bytes.size() && line_bytes[i + run] == line_bytes[i])
            ++run;
        const std::uint8_t v = line_bytes[i];
        if (run >= 4 && run <= 259) {
            out.insert(out.end(), {s, static_cast<std::uint8_t>(run - 4), v});
        } else if (run > 259) {
            out.insert(out.end(),
                       {l, static_cast<std::uint8_t>(run), static_cast<std::uint8_t>(run >> 8), v});
        } else if (v == s || v == l) {
            run = 1;
            out.insert(out.end(), {l, 1, 0, v});
        } else {
            run = 1;
            out.push_back(v);
        }
        i += run;
    }
    return out;
}

// A 640 x 480 picture of 16 colours in bands and blocks, with some detail.
Bytes photo_pixels() {
    Bytes pixels(640u * 480u);
    for (unsigned y = 0; y < 480; ++y)
        for (unsigned x = 0; x < 640; ++x) {
            unsigned c = (x / 40 + y / 30) % 16;
            if ((x * x + y * 3) % 37 == 0)
                c = (c + 5) % 16;
            pixels[y * 640 + x] = static_cast<std::uint8_t>(c);
        }
    return pixels;
}

class BenchMachine : public pc::ScratchMachine {
  public:
    explicit BenchMachine(pc::AdapterKind adapter) : ScratchMachine(adapter, "tess-picture-bench") {
        bgi::reset_graphics_kernel();
        for (auto d : {bgi::BuiltinDriver::cga, bgi::BuiltinDriver::att, bgi::BuiltinDriver::egavga,
                       bgi::BuiltinDriver::herc})
            bgi::registerbgidriver(d);
    }
    ~BenchMachine() { bgi::closegraph(); }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string path = write_file(name, bytes);
        // A picture folder as users have it: unchanged for a while, so the
        // DOS layer may keep its listing between loads.
        timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 60;
        times[1] = times[0];
        utimensat(AT_FDCWD, folder().c_str(), times, 0);
        return path;
    }
};

const Bytes& photo_file() {
    static const Bytes file = picture_test::ilbm_file(640, 480, 4, photo_pixels(), 16, true);
    return file;
}

// Argument 0: a maker picture; 1: a busy picture.
void BM_UnpackScreen(benchmark::State& state) {
    const Bytes stream =
        pack_screen(state.range(0) == 0 ? maker_screen_image() : drawn_screen_image());
    Bytes target(picture::screen_image_size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(picture::unpack_screen(stream, target));
        benchmark::ClobberMemory();
    }
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_UnpackScreen)->ArgName("busy")->Arg(0)->Arg(1);

void BM_DecodeRawInMemory(benchmark::State& state) {
    const Bytes file = drawn_screen_image();
    picture::ScreenPicture picture;
    for (auto _ : state) {
        picture::decode_screen_picture(file, false, picture::HeaderRule::first_byte,
                                       picture::player_data_limit, picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodeRawInMemory);

// The player's whole load: DOS open, read, close, palette, copy to B800h.
void BM_LoadRawScreenPicture(benchmark::State& state) {
    BenchMachine machine(pc::AdapterKind::vga);
    machine.write("PARTY.DAB", drawn_screen_image());
    for (auto _ : state)
        benchmark::DoNotOptimize(player::load_screen_picture("party.dab", 9, true));
}
BENCHMARK(BM_LoadRawScreenPicture);

void BM_LoadPackedScreenPicture(benchmark::State& state) {
    BenchMachine machine(pc::AdapterKind::hercules);
    machine.write("PARTY.PAK", pack_screen(drawn_screen_image()));
    for (auto _ : state)
        benchmark::DoNotOptimize(player::load_screen_picture("party.pak", 7, false));
}
BENCHMARK(BM_LoadPackedScreenPicture);

void BM_DecodeIlbmInMemory(benchmark::State& state) {
    picture::IlbmPicture picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(picture::decode_ilbm(photo_file(), picture));
    state.counters["file_bytes"] = static_cast<double>(photo_file().size());
}
BENCHMARK(BM_DecodeIlbmInMemory);

// load_iff_picture from the file: chunk walk, mode switch, palette, every
// row read and drawn.  The argument is the adapter code.
void BM_LoadIffPicture(benchmark::State& state) {
    const int code = static_cast<int>(state.range(0));
    pc::AdapterKind kind = pc::AdapterKind::vga;
    switch (code) {
    case 1:
        kind = pc::AdapterKind::cga;
        break;
    case 2:
        kind = pc::AdapterKind::mcga;
        break;
    case 3:
        kind = pc::AdapterKind::ega;
        break;
    case 7:
        kind = pc::AdapterKind::hercules;
        break;
    case 8:
        kind = pc::AdapterKind::att;
        break;
    default:
        break;
    }
    BenchMachine machine(kind);
    machine.write("PHOTO.LBM", photo_file());
    std::int16_t driver = 1, mode = 1, max_colour = 3;
    std::uint16_t error = 0;
    for (auto _ : state) {
        error = player::load_iff_picture("photo.lbm", code, driver, mode, max_colour);
        benchmark::DoNotOptimize(error);
    }
    if (error != 0 || mode == -1) {
        state.SkipWithError(("not shown, DOS error " + std::to_string(error)).c_str());
    }
}
BENCHMARK(BM_LoadIffPicture)
    ->ArgName("adapter")
    ->Arg(9)
    ->Arg(3)
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->Arg(7)
    ->Unit(benchmark::kMicrosecond);

// netpbm's decoder on the same file, as a whole process.
void BM_IlbmtoppmProcess(benchmark::State& state) {
    if (std::system("command -v ilbmtoppm >/dev/null 2>&1") != 0) {
        state.SkipWithError("netpbm is not installed");
        return;
    }
    BenchMachine machine(pc::AdapterKind::vga);
    const std::string path = machine.write("PHOTO.LBM", photo_file());
    const std::string command = "ilbmtoppm " + path + " >/dev/null 2>&1";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_IlbmtoppmProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
