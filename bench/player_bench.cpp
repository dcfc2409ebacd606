// Speed of setting up the player's largest board: a 16 x 10 grid over a
// 320 x 200 picture whose pieces all differ - cut, compare, deal and draw.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/platform/fake_host.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "player/play/board.h"
#include "player/shell/display_setup.h"
#include "player/shell/globals.h"

namespace {

void BM_SetUpBoard16x10(benchmark::State& state) {
    pc::FakeHost host;
    pc::MachineConfig config;
    config.adapter = pc::AdapterKind::vga;
    config.mouse = pc::MouseSetup::none;
    auto machine = std::make_unique<pc::Machine>(config, host);
    pc::install_machine(machine.get());
    player::reset_globals();
    player::register_drivers();
    player::detected_adapter = bgi::VGA;
    player::open_standard_display_mode();
    player::columns = 16;
    player::rows = 10;
    player::piece_count = 160;
    // Every 20 x 20 cell differs in the last pixel row only: the worst case
    // for the comparison, which must look at nearly every byte.
    for (int cell = 0; cell < 160; ++cell) {
        const int x = (cell % 16) * 20, y = (cell / 16) * 20;
        for (int bit = 0; bit < 8; ++bit)
            bgi::putpixel(x + bit, y + 19, (cell >> bit) & 1 ? 3 : 1);
    }
    for (auto _ : state) {
        player::move_count = 0;
        player::set_up_board();
        player::draw_arrangement();
        // The screen now shows the deal: the same pieces, all still distinct,
        // for the next round to cut.
        benchmark::DoNotOptimize(player::arrangement.data());
    }
    state.counters["images"] = player::image_count;
    player::release_board();
    pc::install_machine(nullptr);
}
BENCHMARK(BM_SetUpBoard16x10)->Unit(benchmark::kMicrosecond);

} // namespace
