// The audio device, and with it SDL's audio thread, exists only while tones
// are played: opened at the first tone, closed after a long silence.  SDL's
// dummy driver runs a thread per open device as a sound card's driver does,
// so the threads that appear at the first tone tell whether one is open
// (by their ids: other threads of the process may come and go meanwhile).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "host/window/sdl_audio.h"

namespace {

using ThreadIds = std::set<std::string>;

ThreadIds threads() {
    ThreadIds ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename().string());
    return ids;
}

// Threads in `now` that were not in `before`.
ThreadIds started(const ThreadIds& before, const ThreadIds& now) {
    ThreadIds added;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::inserter(added, added.end()));
    return added;
}

// Whether any of `ids` is still running.  Closing a device joins its
// thread, but a joined thread can stay listed in /proc for a moment while
// the kernel finishes its exit, so a thread counts as left only if it is
// still there after a second.
bool any_left(const ThreadIds& ids) {
    const auto listed = [&ids] {
        const ThreadIds now = threads();
        return std::any_of(ids.begin(), ids.end(),
                           [&](const std::string& id) { return now.count(id); });
    };
    for (int wait = 0; wait < 1000 && listed(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return listed();
}

std::uint64_t clock_at_zero(const void*) {
    return 0;
}

TEST(SdlAudio, TheDeviceIsOpenOnlyFromTheFirstToneToALongSilence) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const ThreadIds before = threads();
    {
        host::SdlAudio audio(&clock_at_zero, nullptr);
        audio.tone(0, 0);
        audio.idle(10000000);
        EXPECT_FALSE(audio.running()) << "a device before any tone";

        audio.tone(440, 1000);
        ASSERT_TRUE(audio.running()) << "the dummy driver opened no device";
        const ThreadIds device_threads = started(before, threads());
        EXPECT_FALSE(device_threads.empty()) << "no thread for the open device";
        EXPECT_FALSE(audio.close_at_us()) << "nothing closes while a tone sounds";
        audio.idle(60000000);
        EXPECT_TRUE(audio.running()) << "closed under a sounding tone";

        audio.tone(0, 2000);
        ASSERT_TRUE(audio.close_at_us());
        const std::uint64_t close_at = *audio.close_at_us();
        EXPECT_GT(close_at, 2000u);
        audio.idle(close_at - 1);
        EXPECT_TRUE(audio.running()) << "closed before the silence was long";
        audio.idle(close_at);
        EXPECT_FALSE(audio.running());
        EXPECT_FALSE(any_left(device_threads)) << "the audio thread outlived its device";
        EXPECT_FALSE(audio.close_at_us());

        // The next tone opens it again.
        const ThreadIds closed = threads();
        audio.tone(880, close_at + 1000);
        EXPECT_TRUE(audio.running());
        const ThreadIds reopened = started(closed, threads());
        EXPECT_FALSE(reopened.empty()) << "no thread for the reopened device";
        audio.tone(0, close_at + 2000);
        audio.idle(close_at + 2000 + 60000000);
        EXPECT_FALSE(any_left(reopened)) << "the reopened device's thread outlived it";
    }
    SDL_Quit();
}

} // namespace
