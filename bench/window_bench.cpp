// The window host's share of the time from a key press to the frame that
// shows its effect: event to machine, the program's reaction, composing,
// scaling and presenting, on SDL's dummy video driver (software drawing,
// as on a desktop without a GPU; no display is needed).
#ifdef TESS_WINDOW
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "host/window/window_host.h"
#include "platform/display/display.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

void push_key(bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    event.key.keysym.sym = 'a';
    SDL_PushEvent(&event);
}

void BM_WindowKeyToFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::HostOptions options;
    options.scale = static_cast<int>(state.range(0));
    options.aspect = state.range(1) != 0;
    std::string error;
    std::unique_ptr<pc::Host> host = host::make_window_host(options, "Tessellon", error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    pc::Machine machine(options.machine, *host);
    pc::install_machine(&machine);
    machine.display().set_bios_mode(4);
    machine.poll(false); // the first frame opens the window
    int x = 0;
    for (auto _ : state) {
        // Presents are paced to the refresh: let one pass, untimed.
        std::this_thread::sleep_for(std::chrono::milliseconds(17));
        auto start = std::chrono::steady_clock::now();
        push_key(true);
        pc::KeyPress key;
        while (!pc::bios_read_key(key)) {
        }
        for (int y = 0; y < 200; ++y)
            machine.display().put_pixel(x, y, 1 + (x + y) % 3);
        x = (x + 1) % 320;
        pc::bios_read_key(key); // the next poll shows the change
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        push_key(false);
        machine.poll(true);
    }
    pc::install_machine(nullptr);
}
// Scale 2 and 4 on a 4:3 area (320 x 200 -> 640 x 480, 1280 x 960), and
// scale 4 with square pixels.
BENCHMARK(BM_WindowKeyToFrame)
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({4, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
#endif
