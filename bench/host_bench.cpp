// Headless host speed: a script of 10,000 key presses through a program
// that polls in a tight loop (goal: under 1 s), and the start of a run to
// the program's first poll (goal: under 20 ms), in process and as a whole
// executable.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/headless/scripted_machine.h"
#include "platform/pc.h"

namespace {

void BM_TenThousandKeyPresses(benchmark::State& state) {
    for (auto _ : state) {
        host::ScriptedMachine pc("key a x10000\nkey q\n");
        int keys = 0;
        pc.run([&keys] {
            for (;;) {
                pc::KeyPress key;
                if (!pc::bios_read_key(key))
                    continue;
                if (key.character == 'q')
                    return;
                ++keys;
            }
        });
        if (keys != 10000)
            state.SkipWithError("keys went missing");
        benchmark::DoNotOptimize(keys);
    }
    state.SetLabel("goal < 1 s");
}
BENCHMARK(BM_TenThousandKeyPresses)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartToFirstPoll(benchmark::State& state) {
    for (auto _ : state) {
        host::ScriptedMachine pc;
        pc.run([] { pc::idle_poll(); });
    }
    state.SetLabel("goal < 20 ms");
}
BENCHMARK(BM_StartToFirstPoll)->Unit(benchmark::kMillisecond);

// The whole executable: process start, options, machine, graphics open,
// the polls until the empty script ends the run (exit code 3).
void BM_ProbeExecutableHeadlessRun(benchmark::State& state) {
    const std::string probe = std::string(TESS_BINARY_DIR) + "/tess_probe";
    if (access(probe.c_str(), X_OK) != 0) {
        state.SkipWithError("build tess_probe first");
        return;
    }
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            execl(probe.c_str(), probe.c_str(), "--headless", "--time", "12:00:00.00",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 3)
            state.SkipWithError("tess_probe did not end with 3");
    }
    state.SetLabel("goal < 20 ms to the first poll");
}
BENCHMARK(BM_ProbeExecutableHeadlessRun)->Unit(benchmark::kMillisecond);

} // namespace
