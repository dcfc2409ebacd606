// The window host: the host core over SDL.  Its port presents frames into
// the window, turns SDL events into the machine's keyboard and mouse input,
// sleeps and blocks on the event queue, and keeps the window's own keys
// (full screen, screenshots) for itself.
#include "host/window/window_host.h"

#include <SDL.h>

#include <bitset>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "host/common/host_core.h"
#include "host/common/user_folders.h"
#include "host/window/key_map.h"
#include "host/window/screenshot.h"
#include "host/window/sdl_audio.h"
#include "host/window/sdl_window.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// 0 left, 1 right, -1 a button the PC's mouse does not have.
int button_index(Uint8 button) {
    return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : -1;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 may be.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Times here are microseconds on now_us(): tones are stamped with it, waits are measured against
// it, and the title's deadline is set and checked by it.
class WindowPort : public HostPort {
  public:
    WindowPort(const std::string& title, std::unique_ptr<SdlWindow> window, std::FILE* trace_file);
    ~WindowPort() override;
    // The core is built around the port, so the port must exist first and learns of the core
    // afterwards. Until then core_ is null, which screenshot() checks for. The pointer does not
    // own the core.
    void attach(HostCore& core) { core_ = &core; }

    std::uint64_t now_us() const override;
    void fetch(InputQueue& queue) override;
    std::optional<std::pair<int, int>> to_frame(int x, int y) override;
    void wait_for_input(std::optional<std::uint64_t> until_us) override;
    void sleep_us(std::uint64_t us) override {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    void spin() override { std::this_thread::yield(); }
    void present(pc::Machine& machine) override;
    void pointer_shown(bool visible) override { window_->set_cursor_over_picture_hidden(visible); }
    std::uint64_t refresh_us() const override { return window_->refresh_us(); }
    void tone(std::uint32_t hz) override { audio_.tone(hz, now_us()); }
    bool sounding() const override { return audio_.sounding(); }
    void idle() override { audio_.idle(now_us()); }
    // Gives the earlier of two pending deadlines, or nothing when neither is set. With the audio
    // due to close at 5000000 and the title due back at 4200000, the answer is 4200000. The
    // argument is not used.
    std::optional<std::uint64_t> deep_sleep_until(std::uint64_t) override {
        // A silent audio device is still to be closed, a title put back.
        std::optional<std::uint64_t> until = audio_.close_at_us();
        if (title_back_at_)
            until = until ? std::min(*until, *title_back_at_) : *title_back_at_;
        return until;
    }
    void trace(std::string_view event) override;
    void tell_user(const std::string& text) override;
    // A word in the window's title for a few seconds (and on the terminal).
    void notify(const std::string& text, bool on_terminal = true);
    bool closed() const override { return closed_; }

  private:
    // A static function with an untyped pointer, so that the audio object can read this port's
    // clock without knowing the class.
    static std::uint64_t clock_of(const void* self) {
        return static_cast<const WindowPort*>(self)->now_us();
    }
    void translate(const SDL_Event& event, InputQueue& queue);
    void translate_key_down(const SDL_KeyboardEvent& key, InputQueue& queue);
    void translate_window_event(const SDL_WindowEvent& event, InputQueue& queue);
    bool host_key(const SDL_KeyboardEvent& key);
    void screenshot();
    [[noreturn]] void close();

    // Declared ahead of audio_ because members are initialised in declaration order: the audio
    // object is handed this clock in its constructor, and now_us() needs a start time by then.
    Clock::time_point start_ = Clock::now();
    std::unique_ptr<SdlWindow> window_;
    SdlAudio audio_;
    std::string title_;
    std::string screenshot_folder_; // found at the first shot
    std::string screenshot_stem_;
    std::FILE* trace_file_ = nullptr;
    HostCore* core_ = nullptr;
    // Scratch for composing: reused from frame to frame, and its rgb is filled when the texture
    // cannot be locked or a screenshot is taken.
    pc::Frame frame_;
    // Indexed by SDL scancode. A bit is set when host_key takes a press, and cleared by that key's
    // release or by loss of focus.
    std::bitset<SDL_NUM_SCANCODES> swallowed_; // host keys: their release is ours too
    bool closed_ = false;
    // When fetch() is to restore the plain title; empty while no notice is showing.
    std::optional<std::uint64_t> title_back_at_;
};

// How long a word stays in the title.
constexpr std::uint64_t notice_us = 4000000;

WindowPort::WindowPort(const std::string& title, std::unique_ptr<SdlWindow> window,
                       std::FILE* trace_file)
    : window_(std::move(window)), audio_(&WindowPort::clock_of, this), title_(title),
      screenshot_stem_(lower(title)), trace_file_(trace_file) {}

// The port owns the trace file from construction on, so the caller must not close it as well.
WindowPort::~WindowPort() {
    if (trace_file_ != nullptr)
        std::fclose(trace_file_);
}

std::uint64_t WindowPort::now_us() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count());
}

void WindowPort::trace(std::string_view event) {
    if (trace_file_ == nullptr)
        return;
    // A string_view need not end in a zero byte, hence the explicit length. Time is cut to whole
    // milliseconds: 1234567 us is written as 1234.
    std::fprintf(trace_file_, "%llu %.*s\n", static_cast<unsigned long long>(now_us() / 1000),
                 static_cast<int>(event.size()), event.data());
    // Flushed line by line, so that the trace is complete up to the last event even if the process
    // dies.
    std::fflush(trace_file_);
}

// A second notice replaces the first and starts the four seconds afresh. The title is put back by
// fetch(), not by a timer, which is why deep_sleep_until() reports the deadline.
void WindowPort::notify(const std::string& text, bool on_terminal) {
    if (on_terminal)
        std::fprintf(stderr, "%s: %s\n", screenshot_stem_.c_str(), text.c_str());
    window_->set_title(title_ + " - " + text);
    title_back_at_ = now_us() + notice_us;
}

void WindowPort::tell_user(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// ---- presenting --------------------------------------------------------------

void WindowPort::present(pc::Machine& machine) {
    // Straight into the window's texture; a copy only where it cannot be locked.
    int w = 0, h = 0;
    // The size is asked for first because the window needs it to provide a texture before any
    // pixel is composed.
    pc::frame_size(machine, w, h);
    const bool in_place =
        window_->present_in_place(w, h, [&](std::uint32_t* pixels, std::size_t pitch) {
            pc::compose_frame(machine, frame_, pixels, pitch);
        });
    // Nothing was shown in this case, so the frame is composed again into frame_ and handed over
    // as a plain pixel array.
    if (!in_place) {
        pc::compose_frame(machine, frame_);
        window_->present(frame_.width, frame_.height, frame_.rgb);
    }
}

// ---- events ------------------------------------------------------------------

void WindowPort::close() {
    // Like switching the PC off: nothing of the program runs after this.
    closed_ = true;
    // The exception unwinds through fetch() to whoever runs the program. closed_ has to be set
    // before it, as no statement after the throw is reached.
    throw pc::ProgramExit{0};
}

void WindowPort::fetch(InputQueue& queue) {
    if (title_back_at_ && now_us() >= *title_back_at_) {
        title_back_at_.reset();
        window_->set_title(title_);
    }
    SDL_Event event;
    // Empties SDL's queue without blocking. A quit event leaves the loop by exception, so events
    // behind it are not translated.
    while (SDL_PollEvent(&event)) {
        // Closing ends the run at once, not behind input that waits.
        if (event.type == SDL_QUIT)
            close();
        translate(event, queue);
    }
}

// Passing no event structure leaves the event in SDL's queue, where the next fetch() finds it.
// Without a deadline this blocks until something arrives.
void WindowPort::wait_for_input(std::optional<std::uint64_t> until_us) {
    if (!until_us) {
        SDL_WaitEvent(nullptr);
        return;
    }
    const std::uint64_t now = now_us();
    // Rounded up, so 1500 us waits 2 ms and 1 us waits 1 ms; rounding down would make short waits
    // return at once and the caller spin. The max keeps a deadline already past from wrapping the
    // unsigned subtraction, giving a timeout of 0.
    const int timeout_ms = static_cast<int>((std::max(*until_us, now) - now + 999) / 1000);
    SDL_WaitEventTimeout(nullptr, timeout_ms);
}

// Mouse events are queued in window coordinates, and this turns such a position into a frame
// pixel. The window hears of the cursor first, even when there is no frame yet and the result is
// empty.
std::optional<std::pair<int, int>> WindowPort::to_frame(int x, int y) {
    window_->cursor_moved(x, y);
    if (window_->frame_size().w <= 0)
        return std::nullopt;
    const FramePoint point = window_->to_frame(x, y);
    return std::make_pair(point.x, point.y);
}

void WindowPort::translate(const SDL_Event& event, InputQueue& queue) {
    switch (event.type) {
    case SDL_KEYDOWN:
        translate_key_down(event.key, queue);
        break;
    case SDL_KEYUP: {
        const SDL_Scancode code = event.key.keysym.scancode;
        if (code < 0 || code >= SDL_NUM_SCANCODES)
            break;
        // The program never saw this key go down, so it must not see it come up. The test is by
        // key, not by modifier: after Alt+Enter, Enter's release is held back even if Alt was let
        // go first.
        if (swallowed_.test(code)) {
            swallowed_.reset(code);
            break;
        }
        queue.push(InputEvent::key_up(code));
        break;
    }
    case SDL_MOUSEMOTION:
        queue.push(InputEvent::pointer_at(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = button_index(event.button.button);
        if (button < 0)
            break;
        // The position goes in ahead of the button, so the click lands where it was made even if
        // no motion event came before it.
        queue.push(InputEvent::pointer_at(event.button.x, event.button.y));
        queue.push(InputEvent::mouse_button(button, event.type == SDL_MOUSEBUTTONDOWN));
        break;
    }
    case SDL_WINDOWEVENT:
        translate_window_event(event.window, queue);
        break;
    default:
        break;
    }
}

// Returns true when the key was the host's own; translate_key_down then withholds both press and
// release from the program.
bool WindowPort::host_key(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)) {
        window_->toggle_fullscreen();
        return true;
    }
    if (ctrl && code == SDL_SCANCODE_F5) {
        screenshot();
        return true;
    }
    return false;
}

// The order matters: repeats are dropped before host_key() is asked, so holding Alt+Enter toggles
// full screen once, and the range is checked before the code indexes swallowed_.
void WindowPort::translate_key_down(const SDL_KeyboardEvent& key, InputQueue& queue) {
    // The emulated keyboard repeats held keys itself, at the PC's rate.
    if (key.repeat != 0)
        return;
    const SDL_Scancode code = key.keysym.scancode;
    if (code < 0 || code >= SDL_NUM_SCANCODES)
        return;
    if (host_key(key)) {
        swallowed_.set(code);
        return;
    }
    // A key with no PC scan code is dropped here, but translate() still queues its release, so a
    // key_up can arrive without a key_pressed before it.
    const std::optional<ScanCode> scan = scan_code_for(key.keysym);
    if (!scan)
        return;
    queue.push(InputEvent::key_pressed(code, *scan));
}

void WindowPort::translate_window_event(const SDL_WindowEvent& event, InputQueue& queue) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        // The kept frame is drawn again, so the picture returns without waiting for the machine to
        // present.
        window_->redraw();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // The same values the window starts with, standing for a cursor that is nowhere over it.
        window_->cursor_moved(-1, -1);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys let go while another window had the keyboard never send
        // their release here.
        swallowed_.reset();
        queue.push(InputEvent::focus_lost());
        break;
    default:
        break;
    }
}

// Composes the frame anew from the machine instead of reading the window, so the file has the
// frame's own resolution, without scaling or borders. Frames presented in place leave no copy of
// their pixels in frame_.
void WindowPort::screenshot() {
    pc::Machine* machine = core_ != nullptr ? core_->machine() : nullptr;
    if (machine == nullptr)
        return;
    // The user's pictures, never the folder the program was started in (a
    // checkout, say).
    if (screenshot_folder_.empty())
        screenshot_folder_ = pictures_folder();
    // The folder stays empty after a failure, so the next shot looks for it again.
    if (screenshot_folder_.empty()) {
        notify("screenshot not saved: no pictures or data folder");
        return;
    }
    pc::compose_frame(*machine, frame_);
    const std::string path = save_screenshot(screenshot_folder_, screenshot_stem_, frame_.width,
                                             frame_.height, frame_.rgb);
    if (path.empty())
        notify("screenshot not saved in " + screenshot_folder_);
    else
        notify("screenshot saved as " + path);
}

} // namespace

std::unique_ptr<pc::Host> make_window_host(const HostOptions& options, const std::string& title,
                                           std::string& error) {
    // A trace of a window run, as of a headless one, in real milliseconds.
    std::FILE* trace_file = nullptr;
    if (!options.trace.empty()) {
        // Opened before the window, so a bad path fails before anything appears on screen. An
        // existing file is overwritten.
        trace_file = std::fopen(options.trace.c_str(), "w");
        if (trace_file == nullptr) {
            error = "cannot create the trace file " + options.trace;
            return nullptr;
        }
    }
    WindowSettings settings;
    settings.title = title;
    settings.name = lower(title);
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.aspect = options.aspect;
    std::unique_ptr<SdlWindow> window = SdlWindow::open(settings, error);
    // No port exists yet to own the trace file, so it is closed here; once the port is built, its
    // destructor does that.
    if (!window) {
        if (trace_file != nullptr)
            std::fclose(trace_file);
        return nullptr;
    }
    auto port = std::make_unique<WindowPort>(title, std::move(window), trace_file);
    // Taken before the move below, which leaves the unique_ptr empty. The port itself stays at the
    // same address, so the reference remains good for attach().
    WindowPort& front_end = *port;
    if (!options.notice.empty())
        front_end.notify(options.notice, false); // already said on the terminal
    auto host = std::make_unique<OwningHostCore>(std::move(port));
    front_end.attach(*host);
    return host;
}

} // namespace host
