#include "host/window/sdl_audio.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace host {
namespace {

constexpr int wanted_rate = 48000;
constexpr int wanted_buffer = 512; // about 11 ms
constexpr std::uint64_t pause_after_us = 2000000;

// Whether a sound server or card could be there at all.  On a machine
// with neither, SDL's probing makes the sound libraries print a screenful
// of errors before it gives up; the run is silent either way.
bool sound_possible() {
    if (std::getenv("SDL_AUDIODRIVER") != nullptr || std::getenv("PULSE_SERVER") != nullptr) {
        return true;
    }
    std::error_code error;
    if (std::filesystem::exists("/dev/snd", error))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr)
        return false;
    std::string folder = runtime;
    return std::filesystem::exists(folder + "/pulse/native", error) ||
           std::filesystem::exists(folder + "/pipewire-0", error);
}

} // namespace

SdlAudio::SdlAudio(std::uint64_t (*clock_us)(const void*), const void* clock_owner)
    : clock_us_(clock_us), clock_owner_(clock_owner), possible_(sound_possible()) {}

// SDL audio comes up at the first tone: an open device keeps a thread
// waking for every buffer even while paused, and a program that never
// sounds should not pay for one.
bool SdlAudio::bring_up() {
    if (!possible_)
        return false;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            possible_ = false;
            return false;
        }
        subsystem_ = true;
    }
    if (open_device())
        return true;
    // No device now means none for this run: silence, without asking again
    // at every tone.
    possible_ = false;
    return false;
}

bool SdlAudio::open_device() {
    SDL_AudioSpec want{};
    want.freq = wanted_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = wanted_buffer;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0)
        return false;
    generator_ = std::make_unique<ToneGenerator>(have.freq);
    buffer_samples_ = have.samples;
    return true;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (subsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudio*>(user);
    self->anchor_sample_ = self->generator_->position();
    self->anchor_us_ = self->clock_us_(self->clock_owner_);
    self->generator_->render(reinterpret_cast<std::int16_t*>(stream),
                             static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

void SdlAudio::start(std::uint64_t now_us) {
    SDL_LockAudioDevice(device_);
    anchor_sample_ = generator_->position();
    anchor_us_ = now_us;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
    running_ = true;
}

void SdlAudio::tone(std::uint32_t hz, std::uint64_t now_us) {
    if (device_ == 0 && (hz == 0 || !bring_up()))
        return;
    if (!running_) {
        if (hz == 0)
            return;
        start(now_us);
    }
    SDL_LockAudioDevice(device_);
    // Two buffers ahead of the sample being played now: late enough that
    // the callback never has to place a change in the past, early enough to
    // be heard at once.
    std::uint64_t elapsed = now_us > anchor_us_ ? now_us - anchor_us_ : 0;
    std::uint64_t at = anchor_sample_ +
                       elapsed * static_cast<std::uint64_t>(generator_->sample_rate()) / 1000000 +
                       2 * static_cast<std::uint64_t>(buffer_samples_);
    generator_->schedule(hz, at);
    SDL_UnlockAudioDevice(device_);
    sounding_ = hz != 0;
    if (!sounding_)
        silent_since_us_ = now_us;
}

std::optional<std::uint64_t> SdlAudio::close_at_us() const {
    if (!running_ || sounding_)
        return std::nullopt;
    return silent_since_us_ + pause_after_us;
}

void SdlAudio::idle(std::uint64_t now_us) {
    if (!running_ || sounding_ || now_us - silent_since_us_ < pause_after_us)
        return;
    // A paused device still wakes its thread many times a second; closing
    // it makes a silent program cost nothing.  The next tone opens it again.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    running_ = false;
}

} // namespace host
