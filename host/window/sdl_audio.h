// The speaker through SDL audio: one mono stream fed by a ToneGenerator.
// Tone changes are stamped with the host's clock and placed in the stream a
// little ahead of what the card is playing, so every tone keeps its length.
// Without an audio device everything here does nothing.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "host/window/tone_generator.h"

namespace host {

class SdlAudio {
  public:
    // `clock_us` tells the host's time; it is read on the audio thread.
    explicit SdlAudio(std::uint64_t (*clock_us)(const void*), const void* clock_owner);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool running() const { return running_; }
    bool sounding() const { return sounding_; }
    void tone(std::uint32_t hz, std::uint64_t now_us);
    // Closes the device after a long silence, so an idle program costs the
    // audio thread nothing either.
    void idle(std::uint64_t now_us);
    // When idle() will close the silent open device; nothing while a tone
    // sounds or the device is closed.
    std::optional<std::uint64_t> close_at_us() const;

  private:
    static void callback(void* self, Uint8* stream, int length);
    bool bring_up();
    bool open_device();
    void start(std::uint64_t now_us);

    std::uint64_t (*clock_us_)(const void*);
    const void* clock_owner_;
    bool possible_ = false;        // a sound card or server may be there
    bool subsystem_ = false;       // SDL audio is up
    SDL_AudioDeviceID device_ = 0; // 0 while closed after a long silence
    std::unique_ptr<ToneGenerator> generator_;
    int buffer_samples_ = 0;
    bool running_ = false;
    bool sounding_ = false;
    std::uint64_t silent_since_us_ = 0;
    // Where the stream was at the last callback, in samples and host time:
    // written by the audio thread under the device lock.
    std::uint64_t anchor_sample_ = 0;
    std::uint64_t anchor_us_ = 0;
};

} // namespace host
