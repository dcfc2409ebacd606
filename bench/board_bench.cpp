// The player's board on its largest grid, 16 x 10, one step at a time: the
// cut of the pieces from the screen, the deal (shuffle and draw), and a
// block move of a 4 x 3 block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "../tests/platform/fake_host.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "player/play/board.h"
#include "player/play/play_loop.h"
#include "player/shell/display_setup.h"
#include "player/shell/globals.h"
#include "player/shell/random.h"

namespace {

enum class Picture { busy, late_difference };

// The player in its standard mode on `adapter`, with a 16 x 10 board sized
// and its image buffers taken, and a picture whose 160 pieces all differ.
class BoardMachine {
  public:
    BoardMachine(pc::AdapterKind adapter, std::int16_t detected, Picture picture) {
        pc::MachineConfig config;
        config.adapter = adapter;
        config.mouse = pc::MouseSetup::none;
        machine_ = std::make_unique<pc::Machine>(config, host_);
        pc::install_machine(machine_.get());
        player::reset_globals();
        player::register_drivers();
        player::detected_adapter = detected;
        player::open_standard_display_mode();
        player::sound_on = false;
        player::columns = 16;
        player::rows = 10;
        player::piece_count = 160;
        player::random_seed = 0x12345678;
        player::move_count = 0;
        player::set_up_board();
        draw(picture);
        player::cut_pieces();
    }
    ~BoardMachine() {
        player::release_board();
        bgi::closegraph();
        pc::install_machine(nullptr);
    }

  private:
    // A 32-bit integer hash: no period a grid of cells could line up with.
    static unsigned mix(unsigned v) {
        v ^= v >> 16;
        v *= 0x45D9F3Bu;
        v ^= v >> 16;
        v *= 0x45D9F3Bu;
        return v ^ (v >> 16);
    }
    // busy: every pixel from the hash, so pieces differ in their first bytes.
    // late_difference: one colour everywhere but a bit pattern of the cell
    // number in each cell's last line - the worst case of the comparison,
    // which then reads nearly every byte of every earlier piece.
    static void draw(Picture picture) {
        const int w = player::screen_width, h = player::screen_height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int colour = 1;
                if (picture == Picture::busy)
                    colour = static_cast<int>(mix(static_cast<unsigned>(y * w + x))) &
                             player::max_colour;
                bgi::putpixel(x, y, colour);
            }
        if (picture == Picture::late_difference)
            for (int cell = 0; cell < player::piece_count; ++cell) {
                const int x = player::cell_x[cell],
                          y = player::cell_y[cell] + player::cell_height - 1;
                for (int bit = 0; bit < 8; ++bit)
                    bgi::putpixel(x + bit, y, (cell >> bit) & 1 ? player::max_colour : 0);
            }
    }

    pc::FakeHost host_;
    std::unique_ptr<pc::Machine> machine_;
};

struct AdapterCase {
    pc::AdapterKind kind;
    std::int16_t detected;
};

AdapterCase adapter_case(std::int64_t code) {
    switch (code) {
    case 1:
        return {pc::AdapterKind::cga, bgi::CGA};
    case 7:
        return {pc::AdapterKind::hercules, bgi::HERCMONO};
    default:
        return {pc::AdapterKind::vga, bgi::VGA};
    }
}

// Arguments: the adapter's driver number (1 CGA, 7 Hercules, 9 VGA) and the
// picture (0 busy, 1 pieces that differ only in their last line).
void BM_CutPieces16x10(benchmark::State& state) {
    const AdapterCase adapter = adapter_case(state.range(0));
    BoardMachine board(adapter.kind, adapter.detected,
                       state.range(1) == 0 ? Picture::busy : Picture::late_difference);
    for (auto _ : state) {
        player::cut_pieces();
        benchmark::DoNotOptimize(player::solution.data());
    }
    state.counters["images"] = player::image_count;
    if (player::image_count != player::piece_count)
        state.SkipWithError(
            ("pieces of the picture look alike: " + std::to_string(player::image_count)).c_str());
}
BENCHMARK(BM_CutPieces16x10)
    ->ArgNames({"adapter", "late"})
    ->Args({9, 0})
    ->Args({9, 1})
    ->Args({1, 1})
    ->Args({7, 1})
    ->Unit(benchmark::kMicrosecond);

// The deal: the shuffle of the solution and the drawing of every cell.
void BM_Deal16x10(benchmark::State& state) {
    const AdapterCase adapter = adapter_case(state.range(0));
    BoardMachine board(adapter.kind, adapter.detected, Picture::busy);
    for (auto _ : state) {
        player::scramble();
        player::draw_arrangement();
        benchmark::DoNotOptimize(player::arrangement.data());
    }
}
BENCHMARK(BM_Deal16x10)->ArgName("adapter")->Arg(9)->Arg(7)->Unit(benchmark::kMicrosecond);

// A 4 x 3 block from the top-left corner moved by 3 rows and 5 columns,
// then back; each round is two block moves.
void BM_BlockMove16x10(benchmark::State& state) {
    BoardMachine board(pc::AdapterKind::vga, bgi::VGA, Picture::busy);
    player::scramble();
    player::draw_arrangement();
    auto select_block = [](int first) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                const int cell = first + r * player::columns + c;
                player::selection[cell] = player::arrangement[cell];
            }
    };
    const int home = 0, away = 3 * 16 + 5;
    player::selection.fill(player::no_image);
    for (auto _ : state) {
        select_block(home);
        player::block_move(away);
        select_block(away);
        player::block_move(home);
        benchmark::DoNotOptimize(player::arrangement.data());
    }
    if (player::move_count == 0)
        state.SkipWithError("the block did not move");
}
BENCHMARK(BM_BlockMove16x10)->Unit(benchmark::kMicrosecond);

} // namespace
