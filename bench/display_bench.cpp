// Frame conversion to RGB: a 640 x 480 16-colour frame must take under 1 ms,
// a 320 x 200 frame under 0.3 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/display/display.h"
#include "tests/support/fake_host.h"

namespace {

using test_support::QuietHost;

// Fills the shown memory with changing bytes so that no shortcut applies.
void scribble(pc::Display& display) {
    for (int y = 0; y < display.height(); ++y)
        for (int x = 0; x < display.width(); ++x)
            display.put_pixel(x, y, (x * 7 + y * 3) ^ (x >> 3));
}

void convert(benchmark::State& state, pc::AdapterKind adapter, int mode) {
    QuietHost host;
    pc::Display display(adapter, host);
    if (mode < 0)
        display.set_hercules_graphics();
    else
        display.set_bios_mode(mode);
    scribble(display);
    std::vector<std::uint32_t> rgb;
    for (auto _ : state) {
        display.render_rgb(rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rgb.size()));
}

void BM_RenderVga640x480x16(benchmark::State& state) {
    convert(state, pc::AdapterKind::vga, 0x12);
}
void BM_RenderCga320x200x4(benchmark::State& state) {
    convert(state, pc::AdapterKind::cga, 4);
}
void BM_RenderVga320x200x4(benchmark::State& state) {
    convert(state, pc::AdapterKind::vga, 4);
}
void BM_RenderHercules720x348(benchmark::State& state) {
    convert(state, pc::AdapterKind::hercules, -1);
}
void BM_RenderText80x25(benchmark::State& state) {
    convert(state, pc::AdapterKind::vga, 3);
}

// The host asks for the generation at every poll; with the CGA memory
// handed out as a raw pointer it compares 16 KB.
void BM_GenerationWithRawPointer(benchmark::State& state) {
    QuietHost host;
    pc::Display display(pc::AdapterKind::cga, host);
    display.set_bios_mode(4);
    std::uint8_t* memory = display.segment_memory(0xB800, nullptr);
    for (auto _ : state) {
        memory[100] ^= 1;
        benchmark::DoNotOptimize(display.generation());
    }
}

} // namespace

BENCHMARK(BM_RenderVga640x480x16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderCga320x200x4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderVga320x200x4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderHercules720x348)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderText80x25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerationWithRawPointer)->Unit(benchmark::kMicrosecond);
