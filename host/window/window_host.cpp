// The window host: presents the machine's frame when it changed, at most once
// a display refresh; turns SDL events into the machine's keyboard and mouse
// input; sleeps for the program's delays; and, when a program keeps polling
// without finding anything and without drawing, blocks on the event queue
// until the next event or frame, so waiting for input costs almost nothing.
#include "host/window/window_host.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>
#include <thread>

#include "host/common/user_folders.h"
#include "host/window/key_map.h"
#include "host/window/screenshot.h"
#include "host/window/sdl_audio.h"
#include "host/window/sdl_window.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace host {
namespace {

// Empty polls in a row, with the screen unchanged, after which a program is
// taken to be waiting for input.
constexpr int idle_after_polls = 2;
// After this many empty polls (about two seconds at one poll a frame) a
// program that watches no clock sleeps until the next event.
constexpr int deep_idle_polls = 120;
// A button's release waits until the program has read the button down, so
// that a click acts however short it was (a press and release in one batch
// of events would otherwise fall between two of the program's reads).  A
// program that does not read the mouse at all gets the release after this
// many polls and this long, so that the input behind it is not held up.
constexpr int release_wait_polls = 8;
constexpr std::uint64_t release_wait_us = 250000;

using Clock = std::chrono::steady_clock;

// 0 left, 1 right, -1 a button the PC's mouse does not have.
int button_index(Uint8 button) {
    return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : -1;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class WindowHost : public pc::Host {
  public:
    WindowHost(const std::string& title, std::unique_ptr<SdlWindow> window, std::FILE* trace_file);
    ~WindowHost() override;

    void poll(pc::Machine& machine, bool found_input) override;
    std::uint64_t now_us() const override;
    void delay_us(std::uint64_t us) override;
    void tone(std::uint32_t hz) override;
    void trace(std::string_view event) override;

  private:
    static std::uint64_t clock_of(const void* self) {
        return static_cast<const WindowHost*>(self)->now_us();
    }

    bool deliver_input(pc::Machine& machine);
    bool release_waits(pc::Machine& machine, int button);
    bool deliver(pc::Machine& machine, const SDL_Event& event);
    bool deliver_key_down(pc::Machine& machine, const SDL_KeyboardEvent& key);
    void deliver_key_up(pc::Machine& machine, const SDL_KeyboardEvent& key);
    void deliver_motion(pc::Machine& machine, int wx, int wy);
    void deliver_window_event(pc::Machine& machine, const SDL_WindowEvent& event);
    void release_everything(pc::Machine& machine);
    bool host_key(const SDL_KeyboardEvent& key);
    void screenshot();

    // Presents the frame if it changed and a refresh has passed since the
    // last present; true when a changed frame still waits to be shown.
    bool present_if_due(pc::Machine& machine);
    void wait_for_event_or_frame(bool frame_waiting);
    void check_closed();

    Clock::time_point start_ = Clock::now();
    std::unique_ptr<SdlWindow> window_;
    SdlAudio audio_;
    std::string screenshot_folder_; // found at the first shot
    std::string screenshot_stem_;
    std::FILE* trace_file_ = nullptr;

    pc::Machine* machine_ = nullptr; // the one polling us, for presents during delays
    pc::Frame frame_;
    bool presented_ = false;
    std::uint64_t shown_generation_ = 0;
    std::uint64_t last_poll_generation_ = 0;
    pc::PointerLook shown_pointer_;
    std::uint64_t next_present_us_ = 0;
    int empty_polls_ = 0;
    // The program asked for the time or a delay since the last poll: its
    // wait has a clock in it (a blink, a timeout), so it must be woken.
    bool timed_since_poll_ = false;
    bool watching_time_ = false;

    std::deque<SDL_Event> pending_;
    std::array<std::optional<ScanCode>, SDL_NUM_SCANCODES> held_{};
    std::bitset<SDL_NUM_SCANCODES> swallowed_; // host keys: their release is ours too
    std::bitset<SDL_NUM_SCANCODES> made_this_poll_;
    std::array<bool, 2> button_down_{};
    // A press the program has not read yet: its release waits.
    struct UnreadPress {
        bool waiting = false;
        int polls = 0;
        std::uint64_t since_us = 0;
    };
    std::array<UnreadPress, 2> unread_press_{};
    bool release_held_ = false; // the queue waits behind a release
    FramePoint last_point_{-1, -1, false};
};

WindowHost::WindowHost(const std::string& title, std::unique_ptr<SdlWindow> window,
                       std::FILE* trace_file)
    : window_(std::move(window)), audio_(&WindowHost::clock_of, this),
      screenshot_stem_(lower(title)), trace_file_(trace_file) {}

WindowHost::~WindowHost() {
    if (trace_file_ != nullptr)
        std::fclose(trace_file_);
}

std::uint64_t WindowHost::now_us() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count());
}

void WindowHost::trace(std::string_view event) {
    if (trace_file_ == nullptr)
        return;
    std::fprintf(trace_file_, "%llu %.*s\n", static_cast<unsigned long long>(now_us() / 1000),
                 static_cast<int>(event.size()), event.data());
    std::fflush(trace_file_);
}

void WindowHost::tone(std::uint32_t hz) {
    audio_.tone(hz, now_us());
}

// ---- presenting --------------------------------------------------------------

bool WindowHost::present_if_due(pc::Machine& machine) {
    std::uint64_t generation = machine.screen_generation();
    pc::PointerLook pointer = pc::pointer_look(machine);
    window_->set_cursor_over_picture_hidden(pointer.visible);
    if (presented_ && generation == shown_generation_ && pointer == shown_pointer_)
        return false;
    std::uint64_t now = now_us();
    if (now < next_present_us_)
        return true;
    // Straight into the window's texture; a copy only where it cannot be locked.
    int w = 0, h = 0;
    pc::frame_size(machine, w, h);
    const bool in_place =
        window_->present_in_place(w, h, [&](std::uint32_t* pixels, std::size_t pitch) {
            pc::compose_frame(machine, frame_, pixels, pitch);
        });
    if (!in_place) {
        pc::compose_frame(machine, frame_);
        window_->present(frame_.width, frame_.height, frame_.rgb);
    }
    presented_ = true;
    shown_generation_ = generation;
    shown_pointer_ = pointer;
    next_present_us_ = now + window_->refresh_us();
    return false;
}

void WindowHost::check_closed() {
    SDL_PumpEvents();
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) {
        // Like switching the PC off: nothing of the program runs after this.
        throw pc::ProgramExit{0};
    }
}

// ---- time ----------------------------------------------------------------------

void WindowHost::delay_us(std::uint64_t us) {
    timed_since_poll_ = true;
    std::uint64_t target = now_us() + us;
    // Long waits (beeps, pauses) keep the window alive; the short waits of
    // status-port reads must stay cheap.
    bool service = us >= 1000 && machine_ != nullptr;
    if (service) {
        check_closed();
        present_if_due(*machine_);
    }
    for (;;) {
        std::uint64_t now = now_us();
        if (now >= target)
            return;
        std::uint64_t remaining = target - now;
        if (remaining > 1000) {
            // Sleep short of the target and finish by yielding: a sleep
            // may overshoot by a fraction of a millisecond.
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::min<std::uint64_t>(remaining - 500, 10000)));
            if (service) {
                check_closed();
                present_if_due(*machine_);
            }
        } else {
            std::this_thread::yield();
        }
    }
}

// ---- polling -------------------------------------------------------------------

void WindowHost::poll(pc::Machine& machine, bool found_input) {
    machine_ = &machine;
    watching_time_ = timed_since_poll_;
    timed_since_poll_ = false;
    for (UnreadPress& press : unread_press_)
        press.polls += press.waiting ? 1 : 0;
    bool delivered = deliver_input(machine);
    std::uint64_t generation = machine.screen_generation();
    bool drawing = generation != last_poll_generation_;
    last_poll_generation_ = generation;
    bool frame_waiting = present_if_due(machine);
    if (found_input || delivered || drawing) {
        empty_polls_ = 0;
        return;
    }
    if (++empty_polls_ < idle_after_polls)
        return;
    audio_.idle(now_us());
    wait_for_event_or_frame(frame_waiting);
    deliver_input(machine);
    present_if_due(machine);
}

void WindowHost::wait_for_event_or_frame(bool frame_waiting) {
    // A held release is no input the program could take now.
    if (!pending_.empty() && !release_held_)
        return;
    std::uint64_t now = now_us();
    // A waiting program that still has a clock to watch (typematic repeat,
    // its own timeouts, a tone to end) gets a turn at least once a frame; a
    // changed frame is shown as soon as its refresh comes.
    std::optional<std::uint64_t> until = now + window_->refresh_us();
    bool held =
        std::any_of(held_.begin(), held_.end(), [](const auto& key) { return key.has_value(); }) ||
        button_down_[0] || button_down_[1];
    if (frame_waiting) {
        until = std::clamp(next_present_us_, now + 1000, *until);
    } else if (empty_polls_ >= deep_idle_polls && !held && !watching_time_ && !audio_.sounding()) {
        // Nothing can change without an event, except that a silent audio
        // device is to be closed: sleep until one of the two.
        until = audio_.close_at_us();
    }
    if (!until) {
        SDL_WaitEvent(nullptr);
        return;
    }
    int timeout_ms = static_cast<int>((std::max(*until, now) - now + 999) / 1000);
    SDL_WaitEventTimeout(nullptr, timeout_ms);
}

// Hands queued events to the machine in order.  A key released in the same
// poll that pressed it waits for the next poll, and a button's release
// until the program has read the press, so that the program sees every tap
// and click even when it polls rarely.
bool WindowHost::deliver_input(pc::Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Closing ends the run at once, not behind input that waits.
        if (event.type == SDL_QUIT)
            throw pc::ProgramExit{0};
        pending_.push_back(event);
    }
    made_this_poll_.reset();
    release_held_ = false;
    bool delivered = false;
    while (!pending_.empty()) {
        const SDL_Event& next = pending_.front();
        if (next.type == SDL_KEYUP && made_this_poll_.test(next.key.keysym.scancode))
            break;
        if (next.type == SDL_MOUSEBUTTONUP &&
            release_waits(machine, button_index(next.button.button))) {
            release_held_ = true;
            break;
        }
        SDL_Event current = next;
        pending_.pop_front();
        delivered = deliver(machine, current) || delivered;
    }
    return delivered;
}

bool WindowHost::release_waits(pc::Machine& machine, int button) {
    if (button < 0 || !unread_press_[button].waiting)
        return false;
    UnreadPress& press = unread_press_[button];
    const bool gave_up =
        press.polls >= release_wait_polls && now_us() - press.since_us >= release_wait_us;
    if (!machine.mouse_press_seen(button) && !gave_up)
        return true;
    press.waiting = false;
    return false;
}

bool WindowHost::deliver(pc::Machine& machine, const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        return deliver_key_down(machine, event.key);
    case SDL_KEYUP:
        deliver_key_up(machine, event.key);
        return true;
    case SDL_MOUSEMOTION:
        deliver_motion(machine, event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = button_index(event.button.button);
        if (button < 0)
            return false;
        deliver_motion(machine, event.button.x, event.button.y);
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down == button_down_[button])
            return false;
        button_down_[button] = down;
        if (down)
            unread_press_[button] = UnreadPress{true, 0, now_us()};
        machine.mouse_button(button, down);
        return true;
    }
    case SDL_WINDOWEVENT:
        deliver_window_event(machine, event.window);
        return false;
    default:
        return false;
    }
}

bool WindowHost::host_key(const SDL_KeyboardEvent& key) {
    SDL_Scancode code = key.keysym.scancode;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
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

bool WindowHost::deliver_key_down(pc::Machine& machine, const SDL_KeyboardEvent& key) {
    // The emulated keyboard repeats held keys itself, at the PC's rate.
    if (key.repeat != 0)
        return false;
    SDL_Scancode code = key.keysym.scancode;
    if (code < 0 || code >= SDL_NUM_SCANCODES || held_[code])
        return false;
    if (host_key(key)) {
        swallowed_.set(code);
        return false;
    }
    std::optional<ScanCode> scan = scan_code_for(key.keysym);
    if (!scan)
        return false;
    held_[code] = scan;
    made_this_poll_.set(code);
    machine.key_make(scan->code, scan->extended);
    return true;
}

void WindowHost::deliver_key_up(pc::Machine& machine, const SDL_KeyboardEvent& key) {
    SDL_Scancode code = key.keysym.scancode;
    if (code < 0 || code >= SDL_NUM_SCANCODES)
        return;
    if (swallowed_.test(code)) {
        swallowed_.reset(code);
        return;
    }
    // The code sent at the press, even if the layout changed since.
    if (std::optional<ScanCode> scan = held_[code]) {
        held_[code].reset();
        machine.key_break(scan->code, scan->extended);
    }
}

void WindowHost::deliver_motion(pc::Machine& machine, int wx, int wy) {
    window_->cursor_moved(wx, wy);
    if (window_->frame_size().w <= 0)
        return;
    FramePoint point = window_->to_frame(wx, wy);
    if (point.x == last_point_.x && point.y == last_point_.y)
        return;
    last_point_ = point;
    machine.mouse_move(point.x, point.y);
}

void WindowHost::deliver_window_event(pc::Machine& machine, const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        window_->redraw();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        window_->cursor_moved(-1, -1);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys let go while another window had the keyboard never send
        // their release here; without this they would stick.
        release_everything(machine);
        break;
    default:
        break;
    }
}

void WindowHost::release_everything(pc::Machine& machine) {
    for (std::optional<ScanCode>& scan : held_) {
        if (!scan)
            continue;
        machine.key_break(scan->code, scan->extended);
        scan.reset();
    }
    swallowed_.reset();
    for (int button = 0; button < 2; ++button) {
        if (!button_down_[button])
            continue;
        button_down_[button] = false;
        unread_press_[button] = UnreadPress{};
        machine.mouse_button(button, false);
    }
}

void WindowHost::screenshot() {
    if (machine_ == nullptr)
        return;
    // The user's pictures, never the folder the program was started in (a
    // checkout, say).
    if (screenshot_folder_.empty())
        screenshot_folder_ = pictures_folder();
    if (screenshot_folder_.empty()) {
        std::fprintf(stderr, "screenshot not saved: no pictures or data folder\n");
        return;
    }
    pc::compose_frame(*machine_, frame_);
    std::string path = save_screenshot(screenshot_folder_, screenshot_stem_, frame_.width,
                                       frame_.height, frame_.rgb);
    if (path.empty())
        std::fprintf(stderr, "screenshot not saved in %s\n", screenshot_folder_.c_str());
}

} // namespace

std::unique_ptr<pc::Host> make_window_host(const HostOptions& options, const std::string& title,
                                           std::string& error) {
    // A trace of a window run, as of a headless one, in real milliseconds.
    std::FILE* trace_file = nullptr;
    if (!options.trace.empty()) {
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
    if (!window) {
        if (trace_file != nullptr)
            std::fclose(trace_file);
        return nullptr;
    }
    return std::make_unique<WindowHost>(title, std::move(window), trace_file);
}

} // namespace host
