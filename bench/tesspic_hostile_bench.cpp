// The toolkit on files that lie about their size: the most a refusal or a
// capped read costs.  A progressive JPEG claiming the largest picture taken
// (its decoder holds every coefficient before it finds the data missing),
// the contact sheet of a two-million-graphic library, and `info` of endless
// inputs of the kinds read furthest.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "tests/support/jpeg_builder.h"
#include "tests/support/temp_folder.h"
#include "tools/tesspic/commands.h"

namespace {

namespace fs = std::filesystem;

// Runs a command with its messages sent to /dev/null; its exit code.
int quietly(int (*command)(const std::vector<std::string>&), const std::vector<std::string>& args) {
    std::fflush(stderr);
    int saved = ::dup(2), null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    int code = command(args);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(null);
    ::close(saved);
    return code;
}

void BM_TesspicRefusesLyingJpeg(benchmark::State& state) {
    const test_support::TempFolder scratch("tess-hostile-bench");
    std::FILE* f = std::fopen(scratch.file("lie.jpg").c_str(), "wb");
    // 100 million pixels claimed by an 8 x 8 grey progressive JPEG.
    std::string bytes = test_support::claiming(
        test_support::flat_jpeg({.width = 8, .height = 8, .progressive = true, .full_chroma = true},
                                0x808080),
        12500, 8000);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const std::vector<std::string> args = {scratch.file("lie.jpg"), "-o", scratch.file("O.DAB")};
    for (auto _ : state)
        if (quietly(tesspic::make_command, args) != tesspic::exit_bad_file)
            state.SkipWithError("the lying JPEG was not refused");
}
BENCHMARK(BM_TesspicRefusesLyingJpeg)->Unit(benchmark::kMillisecond);

void BM_TesspicSheetOfHugeLibrary(benchmark::State& state) {
    const test_support::TempFolder scratch("tess-hostile-bench");
    for (const char* name : {"HUGE.NAM", "HUGE.DAT"})
        std::fclose(std::fopen(scratch.file(name).c_str(), "wb"));
    fs::resize_file(scratch.file("HUGE.NAM"), 2000000ull * 16); // sparse
    fs::resize_file(scratch.file("HUGE.DAT"), 2000000ull * 572);
    const std::vector<std::string> args = {scratch.file("HUGE.NAM"), "-o",
                                           scratch.file("sheet.png")};
    for (auto _ : state)
        if (quietly(tesspic::show_command, args) != tesspic::exit_ok)
            state.SkipWithError("show failed");
}
BENCHMARK(BM_TesspicSheetOfHugeLibrary)->Unit(benchmark::kMillisecond);

// Argument: 0 an endless name file, 1 an endless ILBM.
void BM_TesspicInfoOfEndlessInput(benchmark::State& state) {
    const test_support::TempFolder scratch("tess-hostile-bench");
    const char* name = state.range(0) == 0 ? "zero.nam" : "zero.lbm";
    fs::create_symlink("/dev/zero", scratch.file(name));
    const std::vector<std::string> args = {scratch.file(name)};
    std::fflush(stdout);
    int saved = ::dup(1), null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(quietly(tesspic::info_command, args));
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(null);
    ::close(saved);
}
BENCHMARK(BM_TesspicInfoOfEndlessInput)
    ->ArgName("ilbm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
