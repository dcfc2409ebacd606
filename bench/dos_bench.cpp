// DOS file services over a host folder: listing a big folder through find
// first / find next, and opening, reading and closing one picture.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "tests/support/files.h"
#include "tests/support/machine_builder.h"

namespace {

namespace dos = pc::dos;

// A scratch folder mounted as C:, removed when the benchmark ends.
class Drive {
  public:
    void file(const std::string& name, std::size_t size) {
        test_support::write_text(kernel_.folder() / name, std::string(size, 'x'));
    }
    // Dates the folder's last change a minute back, as a user's picture
    // folder is: its listing may then be kept between requests.
    void settle() {
        timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 60;
        times[1] = times[0];
        utimensat(AT_FDCWD, kernel_.folder().c_str(), times, 0);
    }
    void mount() { kernel_.start(); }

  private:
    test_support::DosKernel kernel_{
        test_support::MachineBuilder().drive('C').folder_prefix("tess-dos-bench")};
};

void list_folder(benchmark::State& state, bool long_names) {
    Drive drive;
    for (int i = 0; i < 10000; ++i) {
        // For i = 42 the short form is P0000042.PIC, which fills the 8.3 pattern exactly; the long
        // form, "holiday picture 00042.pic", has a 21-character stem with spaces.
        char name[64];
        if (long_names)
            std::snprintf(name, sizeof name, "holiday picture %05d.pic", i);
        else
            std::snprintf(name, sizeof name, "P%07d.PIC", i);
        drive.file(name, 16);
    }
    drive.mount();
    dos::FindRecord record{};
    dos::set_disk_transfer_area(&record);
    for (auto _ : state) {
        std::uint16_t error = 0;
        int count = 0;
        for (bool more = dos::find_first("*.*", dos::attr_directory, error); more;
             more = dos::find_next(error))
            ++count;
        if (count != 10000)
            state.SkipWithError("wrong number of files listed");
    }
    // record is a local variable, so its address is withdrawn before it goes out of scope.
    dos::set_disk_transfer_area(nullptr);
}

void BM_ListTenThousandFiles(benchmark::State& state) {
    list_folder(state, false);
}
void BM_ListTenThousandLongNames(benchmark::State& state) {
    list_folder(state, true);
}

void BM_OpenReadClosePicture(benchmark::State& state) {
    Drive drive;
    for (const char* name : {"party.dab", "cat.pak", "tree.pic", "dog.rlb", "game.qms"})
        drive.file(name, 16384);
    drive.settle();
    drive.mount();
    static std::uint8_t buffer[16384];
    for (auto _ : state) {
        std::uint16_t handle = 0, error = 0, done = 0;
        // The chain stops at the first failure. The upper-case path has to find the host's
        // lower-case party.dab, and checking done catches a short read that reports success.
        if (!dos::open_file("C:\\PARTY.DAB", dos::OpenMode::read, handle, error) ||
            !dos::read_file(handle, buffer, sizeof buffer, done, error) || done != 16384 ||
            !dos::close_file(handle, error))
            state.SkipWithError("picture not read");
        benchmark::DoNotOptimize(buffer);
    }
}

} // namespace

BENCHMARK(BM_ListTenThousandFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTenThousandLongNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReadClosePicture)->Unit(benchmark::kMicrosecond);
