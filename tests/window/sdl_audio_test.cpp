// The audio device, and with it SDL's audio thread, exists only while tones
// are played: opened at the first tone, closed after a long silence.  SDL's
// dummy driver runs a thread per open device as a sound card's driver does,
// so the process's thread count tells whether one is open.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "host/window/sdl_audio.h"

namespace {

std::size_t threads() {
    std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator{}));
}

std::uint64_t clock_at_zero(const void*) {
    return 0;
}

TEST(SdlAudio, TheDeviceIsOpenOnlyFromTheFirstToneToALongSilence) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::size_t before = threads();
    {
        host::SdlAudio audio(&clock_at_zero, nullptr);
        audio.tone(0, 0);
        audio.idle(10000000);
        EXPECT_EQ(threads(), before) << "a device before any tone";
        EXPECT_FALSE(audio.running());

        audio.tone(440, 1000);
        ASSERT_TRUE(audio.running()) << "the dummy driver opened no device";
        EXPECT_GT(threads(), before);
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
        EXPECT_EQ(threads(), before) << "the audio thread outlived its device";
        EXPECT_FALSE(audio.close_at_us());

        // The next tone opens it again.
        audio.tone(880, close_at + 1000);
        EXPECT_TRUE(audio.running());
        EXPECT_GT(threads(), before);
    }
    EXPECT_EQ(threads(), before);
    SDL_Quit();
}

} // namespace
