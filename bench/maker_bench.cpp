// The maker's heavy steps: a picked graphic enlarged into background_buffer
// and cut into the placement block, one step of placement (the picture and
// the block drawn again where the block now stands), and the file dialog's
// read of a folder that fills its list of 512 entries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/platform/fake_host.h"
#include "maker/functions/file_list.h"
#include "maker/functions/folder_listing.h"
#include "maker/functions/function_globals.h"
#include "maker/functions/library_reader.h"
#include "maker/functions/stamping.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "platform/machine.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A CGA in mode 4 with a scratch folder as drive C:, removed at the end.
class MakerMachine {
  public:
    MakerMachine() : folder_("tess-maker-bench") {
        pc::MachineConfig config;
        config.adapter = pc::AdapterKind::cga;
        config.mouse = pc::MouseSetup::none;
        config.drives.push_back(pc::DriveMount{'C', folder_.str(), false});
        machine_ = std::make_unique<pc::Machine>(config, host_);
        pc::install_machine(machine_.get());
        maker::draw_target = maker::DrawTarget::screen;
        maker::enter_graphics_mode();
    }
    ~MakerMachine() {
        pc::install_machine(nullptr);
        machine_.reset();
    }
    const fs::path& folder() const { return folder_.path(); }

  private:
    pc::FakeHost host_;
    test_support::TempFolder folder_;
    std::unique_ptr<pc::Machine> machine_;
};

// The four graphics of the picker page, each row a different bit pattern,
// and a busy picture under them.
void fill_page_and_picture() {
    std::uint8_t* page = maker::picture_buffer + maker::page_graphics_offset;
    for (std::size_t k = 0; k < maker::page_graphics_size; ++k)
        page[k] = static_cast<std::uint8_t>(k * 37 + k / 11);
    for (std::size_t k = 0; k < maker::picture_copy_size; ++k)
        maker::picture_buffer[k] = static_cast<std::uint8_t>(k * 13 + 5);
    maker::selected_slot = 2;
    maker::foreground_colour = 1;
    maker::background_colour = 2;
}

// Arguments: times across, times down (1 to 3 each).
void BM_EnlargeGraphic(benchmark::State& state) {
    MakerMachine machine;
    fill_page_and_picture();
    maker::explode_across = static_cast<std::uint16_t>(state.range(0));
    maker::explode_down = static_cast<std::uint16_t>(state.range(1));
    for (auto _ : state) {
        maker::fill_background(0xFFFF);
        maker::enlarge_graphic();
        maker::cut_placement_block();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EnlargeGraphic)
    ->ArgNames({"across", "down"})
    ->Args({1, 1})
    ->Args({2, 2})
    ->Args({3, 3})
    ->Unit(benchmark::kMicrosecond);

// What each move of the block under the mouse costs: the picture copied to
// the screen and the block drawn at its new place (a 3 x 3 block, its
// position walking over the whole screen).
void BM_PlacementStep(benchmark::State& state) {
    MakerMachine machine;
    fill_page_and_picture();
    maker::explode_across = 3;
    maker::explode_down = 3;
    maker::fill_background(0xFFFF);
    maker::enlarge_graphic();
    maker::cut_placement_block();
    std::uint16_t step = 0;
    for (auto _ : state) {
        maker::block_x = static_cast<std::uint16_t>(step % (maker::block_limit_x + 1));
        maker::block_y = static_cast<std::uint16_t>(step % (maker::block_limit_y + 1));
        ++step;
        maker::copy_picture_to_screen();
        maker::draw_placement_block();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlacementStep)->Unit(benchmark::kMicrosecond);

// The folder read of the Load Puzzle Screen dialog over a folder of 32
// sub-directories and 600 pictures in its four kinds, so the list is
// cut off at 512 entries.  Argument 1 names the files in falling order.
void BM_ReadFileList512(benchmark::State& state) {
    MakerMachine machine;
    const bool falling = state.range(0) != 0;
    for (int i = 0; i < 32; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "DIR%05d", falling ? 99999 - i : i);
        fs::create_directory(machine.folder() / name);
    }
    static const char* const kinds[] = {"DAB", "DAX", "PAK", "RLB"};
    for (int i = 0; i < 600; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%07d.%s", falling ? 9999999 - i : i, kinds[i % 4]);
        test_support::write_text(machine.folder() / name, "x");
    }
    static const char* const patterns[] = {"*.DAB", "*.DAX", "*.PAK", "*.RLB"};
    static maker::FileEntry list[maker::file_list_capacity];
    std::string directory;
    int count = 0;
    for (auto _ : state) {
        std::uint16_t error = 0;
        if (!maker::read_file_list(patterns, list, count, directory, error))
            state.SkipWithError("the folder was not read");
        benchmark::DoNotOptimize(list);
    }
    if (count != maker::file_list_capacity)
        state.SkipWithError("the list is not full");
    state.counters["entries"] = count;
}
BENCHMARK(BM_ReadFileList512)->ArgName("falling")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The list's own sort alone, from the order that costs it most: 512 entries
// in falling order.
void BM_SortFileList512Falling(benchmark::State& state) {
    static maker::FileEntry start[maker::file_list_capacity], list[maker::file_list_capacity];
    for (int i = 0; i < maker::file_list_capacity; ++i) {
        start[i].attribute = i < 32 ? maker::archive_attribute : maker::directory_attribute;
        std::snprintf(start[i].name, sizeof start[i].name, "P%07d.DAB", 9999999 - i);
    }
    for (auto _ : state) {
        std::memcpy(list, start, sizeof list);
        maker::sort_file_list(list, maker::file_list_capacity);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_SortFileList512Falling)->Unit(benchmark::kMicrosecond);

} // namespace
