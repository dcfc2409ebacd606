// The browser host.  The page queues DOM events; each poll takes them in
// order and hands them to the machine.  Frames go to the page's canvas when
// they changed, at most once a display frame.  Waiting is done by the page
// (setTimeout), so a program that polls without finding input or drawing
// costs the browser almost nothing, and a busy one still yields every 16 ms.
#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "host/web/dom_key_map.h"
#include "host/window/window_geometry.h"
#include "platform/frame.h"
#include "platform/machine.h"

// The page's side (host/web/web_library.js).
extern "C" {
// Sleeps `ms` milliseconds (0: one turn of the event loop), or until input
// arrives when `wake_on_input`.  Returns through ASYNCIFY.
void tess_web_wait(int ms, int wake_on_input);
// The next queued input event: its kind, three numbers and the key's DOM
// code in `code`; 0 when the queue is empty.
int tess_web_next_event(int* numbers, char* code, int code_size);
void tess_web_present(int width, int height, const std::uint32_t* rgb, int css_width,
                      int css_height, int pointer_visible);
void tess_web_tone(int hz);
void tess_web_trace(const char* text, int length);
void tess_web_ended(int code);
}

namespace host {
namespace {

// Event kinds of tess_web_next_event.
enum EventKind {
    key_down = 1,   // numbers: layout character (0 = unknown)
    key_up = 2,     //
    mouse_move = 3, // numbers: x, y in device pixels of the canvas
    mouse_down = 4, // numbers: x, y, button (0 left, 2 right)
    mouse_up = 5,   // numbers: x, y, button
    viewport = 6,   // numbers: width, height in device pixels, device pixels per 100 CSS pixels
    focus_lost = 7,
};

constexpr int idle_after_polls = 2;
constexpr int deep_idle_polls = 120;
constexpr int frame_ms = 16;
constexpr int deep_idle_ms = 100;
constexpr std::uint64_t frame_us = 16667;
// Delays shorter than this spin: setTimeout cannot wake sooner than ~1 ms.
constexpr std::uint64_t sleep_from_us = 1500;
// A program that never waits still gives the page a turn this often.
constexpr std::uint64_t yield_every_us = 16000;

struct Event {
    int kind = 0;
    std::array<int, 3> numbers{};
    std::string code;
};

class WebHost : public pc::Host {
  public:
    void poll(pc::Machine& machine, bool found_input) override;
    std::uint64_t now_us() const override {
        return static_cast<std::uint64_t>((emscripten_get_now() - start_ms_) * 1000.0);
    }
    void delay_us(std::uint64_t us) override;
    void tone(std::uint32_t hz) override {
        sounding_ = hz != 0;
        tess_web_tone(static_cast<int>(std::min<std::uint32_t>(hz, 1u << 30)));
    }
    void trace(std::string_view event) override {
        tess_web_trace(event.data(), static_cast<int>(event.size()));
    }

  private:
    void wait(int ms, bool wake_on_input) {
        tess_web_wait(ms, wake_on_input ? 1 : 0);
        last_yield_us_ = now_us();
    }
    void fetch_events();
    bool deliver_input(pc::Machine& machine);
    bool deliver(pc::Machine& machine, const Event& event);
    void move_mouse(pc::Machine& machine, int x, int y);
    void release_everything(pc::Machine& machine);
    bool present_if_due(pc::Machine& machine);
    void layout();

    double start_ms_ = emscripten_get_now();
    pc::Machine* machine_ = nullptr;
    pc::Frame frame_;
    bool presented_ = false;
    std::uint64_t shown_generation_ = 0;
    std::uint64_t last_poll_generation_ = 0;
    pc::PointerLook shown_pointer_;
    std::uint64_t next_present_us_ = 0;
    std::uint64_t last_yield_us_ = 0;
    int empty_polls_ = 0;
    bool sounding_ = false;

    Size viewport_{640, 480};
    Size css_{0, 0};         // the canvas's size on the page, CSS pixels
    Size device_area_{0, 0}; // the same in device pixels
    int device_per_100_css_ = 100;

    std::deque<Event> pending_;
    std::deque<std::pair<std::string, ScanCode>> held_; // DOM code, code sent
    std::array<bool, 2> button_down_{};
    std::array<bool, 2> press_unread_{};
    int press_polls_ = 0;
};

void WebHost::fetch_events() {
    for (;;) {
        Event event;
        char code[40] = {};
        event.kind = tess_web_next_event(event.numbers.data(), code, sizeof code);
        if (event.kind == 0)
            return;
        event.code = code;
        pending_.push_back(std::move(event));
    }
}

// Hands queued events to the machine in order.  A key let go in the same
// poll that pressed it waits for the next poll, and a button's release
// until the program has read the press (or a few polls have passed), so
// that every tap and click is seen however rarely the program polls.
bool WebHost::deliver_input(pc::Machine& machine) {
    fetch_events();
    bool delivered = false;
    std::deque<std::string> made_now;
    while (!pending_.empty()) {
        const Event& next = pending_.front();
        if (next.kind == key_up &&
            std::find(made_now.begin(), made_now.end(), next.code) != made_now.end())
            break;
        if (next.kind == mouse_up) {
            const int button = next.numbers[2] == 2 ? 1 : 0;
            if (press_unread_[button] && !machine.mouse_press_seen(button) && press_polls_ < 8)
                break;
            press_unread_[button] = false;
        }
        Event event = std::move(pending_.front());
        pending_.pop_front();
        if (event.kind == key_down)
            made_now.push_back(event.code);
        delivered = deliver(machine, event) || delivered;
    }
    return delivered;
}

bool WebHost::deliver(pc::Machine& machine, const Event& event) {
    switch (event.kind) {
    case key_down: {
        for (const auto& held : held_) {
            if (held.first == event.code)
                return false; // the emulated keyboard repeats by itself
        }
        std::optional<ScanCode> scan =
            dom_scan_for(event.code, static_cast<char>(event.numbers[0]));
        if (!scan)
            return false;
        held_.emplace_back(event.code, *scan);
        machine.key_make(scan->code, scan->extended);
        return true;
    }
    case key_up:
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (it->first == event.code) {
                // The code sent at the press, even if the layout changed since.
                machine.key_break(it->second.code, it->second.extended);
                held_.erase(it);
                return true;
            }
        }
        return false;
    case mouse_move:
        move_mouse(machine, event.numbers[0], event.numbers[1]);
        return true;
    case mouse_down:
    case mouse_up: {
        if (event.numbers[2] != 0 && event.numbers[2] != 2)
            return false;
        const int button = event.numbers[2] == 2 ? 1 : 0;
        const bool down = event.kind == mouse_down;
        move_mouse(machine, event.numbers[0], event.numbers[1]);
        if (button_down_[button] == down)
            return false;
        button_down_[button] = down;
        if (down) {
            press_unread_[button] = true;
            press_polls_ = 0;
        }
        machine.mouse_button(button, down);
        return true;
    }
    case viewport:
        viewport_ = Size{std::max(1, event.numbers[0]), std::max(1, event.numbers[1])};
        device_per_100_css_ = std::max(1, event.numbers[2]);
        presented_ = false; // lay out again at the next present
        return false;
    case focus_lost:
        release_everything(machine);
        return false;
    default:
        return false;
    }
}

void WebHost::move_mouse(pc::Machine& machine, int x, int y) {
    if (frame_.width <= 0 || device_area_.w <= 0)
        return;
    const FramePoint point = window_to_frame(x, y, Rect{0, 0, device_area_.w, device_area_.h},
                                             Size{frame_.width, frame_.height});
    machine.mouse_move(point.x, point.y);
}

void WebHost::release_everything(pc::Machine& machine) {
    // Keys let go while another window had the keyboard never send their
    // release here; without this they would stick.
    for (const auto& held : held_)
        machine.key_break(held.second.code, held.second.extended);
    held_.clear();
    for (int button = 0; button < 2; ++button) {
        if (!button_down_[button])
            continue;
        button_down_[button] = false;
        press_unread_[button] = false;
        machine.mouse_button(button, false);
    }
}

// The canvas shows the frame 4:3 at the largest whole scale that fits.
void WebHost::layout() {
    const Size area = base_area(Size{frame_.width, frame_.height}, true);
    const int scale = fit_scale(area, viewport_);
    device_area_ = Size{area.w * scale, area.h * scale};
    css_ = Size{device_area_.w * 100 / device_per_100_css_,
                device_area_.h * 100 / device_per_100_css_};
}

bool WebHost::present_if_due(pc::Machine& machine) {
    const std::uint64_t generation = machine.screen_generation();
    const pc::PointerLook pointer = pc::pointer_look(machine);
    if (presented_ && generation == shown_generation_ && pointer == shown_pointer_)
        return false;
    const std::uint64_t now = now_us();
    if (now < next_present_us_)
        return true;
    pc::compose_frame(machine, frame_);
    if (frame_.width <= 0 || frame_.height <= 0)
        return false;
    layout();
    tess_web_present(frame_.width, frame_.height, frame_.rgb.data(), css_.w, css_.h,
                     pointer.visible ? 1 : 0);
    presented_ = true;
    shown_generation_ = generation;
    shown_pointer_ = pointer;
    next_present_us_ = now + frame_us;
    return false;
}

void WebHost::delay_us(std::uint64_t us) {
    const std::uint64_t target = now_us() + us;
    if (us >= 1000 && machine_ != nullptr)
        present_if_due(*machine_);
    for (;;) {
        const std::uint64_t now = now_us();
        if (now >= target)
            return;
        const std::uint64_t remaining = target - now;
        if (remaining >= sleep_from_us) {
            // Sleep short of the target; the rest spins.
            wait(static_cast<int>((remaining - 1000) / 1000), false);
            if (machine_ != nullptr)
                present_if_due(*machine_);
        } else if (now - last_yield_us_ >= yield_every_us) {
            wait(0, false);
        }
    }
}

void WebHost::poll(pc::Machine& machine, bool found_input) {
    machine_ = &machine;
    ++press_polls_;
    const bool delivered = deliver_input(machine);
    const std::uint64_t generation = machine.screen_generation();
    const bool drawing = generation != last_poll_generation_;
    last_poll_generation_ = generation;
    const bool frame_waiting = present_if_due(machine);
    if (found_input || delivered || drawing) {
        empty_polls_ = 0;
        if (now_us() - last_yield_us_ >= yield_every_us)
            wait(0, false);
        return;
    }
    if (++empty_polls_ < idle_after_polls) {
        if (now_us() - last_yield_us_ >= yield_every_us)
            wait(0, false);
        return;
    }
    // Waiting for input.  Input still queued behind a held release is no
    // input the program could take now.
    if (!pending_.empty() && pending_.front().kind != key_up && pending_.front().kind != mouse_up)
        return;
    int ms = frame_ms;
    const bool held = !held_.empty() || button_down_[0] || button_down_[1];
    if (!frame_waiting && empty_polls_ >= deep_idle_polls && !held && !sounding_)
        ms = deep_idle_ms;
    if (frame_waiting) {
        const std::uint64_t now = now_us();
        ms = static_cast<int>(std::clamp<std::uint64_t>(
            (next_present_us_ - std::min(now, next_present_us_)) / 1000, 1, frame_ms));
    }
    wait(ms, true);
    deliver_input(machine);
    present_if_due(machine);
}

} // namespace

std::unique_ptr<pc::Host> make_web_host(const HostOptions&, const std::string&, std::string&) {
    return std::make_unique<WebHost>();
}

void web_program_ended(int code) {
    tess_web_ended(code);
}

} // namespace host
