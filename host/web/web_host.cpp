// The browser host: the host core over the page.  The page queues DOM
// events; the port hands them to the core's input queue, draws frames on the
// page's canvas and waits through the page (setTimeout), so a program that
// polls without finding input or drawing costs the browser almost nothing,
// and a busy one still yields every 16 ms.
#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/host_core.h"
#include "host/common/window_geometry.h"
#include "host/web/dom_key_map.h"
#include "platform/frame.h"
#include "platform/machine.h"

// The page's side (host/web/web_library.js).
extern "C" {
// Sleeps `ms` milliseconds (0: one turn of the event loop), or until input
// arrives when `wake_on_input`; `input_held`: input the program has yet to
// let pass waits meanwhile.  Returns through ASYNCIFY.
void tess_web_wait(int ms, int wake_on_input, int input_held);
// The next queued input event: its kind, three numbers and the key's DOM
// code in `code`; 0 when the queue is empty.
int tess_web_next_event(int* numbers, char* code, int code_size);
void tess_web_present(int width, int height, const std::uint32_t* rgb, int css_width,
                      int css_height, int pointer_visible);
void tess_web_tone(int hz);
void tess_web_trace(const char* text, int length);
void tess_web_ended(int code);
void tess_web_tell(const char* text, int length);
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
    canvas_box = 8, // numbers: the canvas's shown width, height in device pixels
};

constexpr std::uint64_t frame_us = 16667;
constexpr std::uint64_t deep_sleep_us = 100000;
// A program that never waits still gives the page a turn this often.
constexpr std::uint64_t yield_every_us = 16000;

class WebPort : public HostPort {
  public:
    void attach(HostCore& core) { core_ = &core; }

    std::uint64_t now_us() const override {
        return static_cast<std::uint64_t>((emscripten_get_now() - start_ms_) * 1000.0);
    }
    void fetch(InputQueue& queue) override;
    std::optional<std::pair<int, int>> to_frame(int x, int y) override;
    void wait_for_input(std::optional<std::uint64_t> until_us) override;
    void sleep_us(std::uint64_t us) override { wait(static_cast<int>(us / 1000), false); }
    void spin() override {
        if (now_us() - last_yield_us_ >= yield_every_us)
            wait(0, false);
    }
    void present(pc::Machine& machine) override;
    void pointer_shown(bool visible) override { pointer_visible_ = visible; }
    std::uint64_t refresh_us() const override { return frame_us; }
    void tone(std::uint32_t hz) override {
        sounding_ = hz != 0;
        tess_web_tone(static_cast<int>(std::min<std::uint32_t>(hz, 1u << 30)));
    }
    bool sounding() const override { return sounding_; }
    std::optional<std::uint64_t> deep_sleep_until(std::uint64_t now) override {
        return now + deep_sleep_us;
    }
    void input_held_back(bool held) override { input_held_ = held; }
    void busy() override { spin(); }
    void trace(std::string_view event) override {
        tess_web_trace(event.data(), static_cast<int>(event.size()));
    }
    void tell_user(const std::string& text) override {
        tess_web_tell(text.data(), static_cast<int>(text.size()));
    }
    bool keeps_last_frame() const override { return true; }

  private:
    void wait(int ms, bool wake_on_input) {
        tess_web_wait(ms, wake_on_input ? 1 : 0, wake_on_input && input_held_ ? 1 : 0);
        last_yield_us_ = now_us();
    }
    int key_id(const std::string& code);
    void layout();

    double start_ms_ = emscripten_get_now();
    HostCore* core_ = nullptr;
    pc::Frame frame_;
    std::uint64_t last_yield_us_ = 0;
    bool sounding_ = false;
    bool pointer_visible_ = false;
    bool input_held_ = false;

    Size viewport_{640, 480};
    Size css_{0, 0};         // the canvas's size on the page, CSS pixels
    Size device_area_{0, 0}; // the same in device pixels
    Size shown_box_{0, 0};   // the canvas's size as the page last reported it
    int device_per_100_css_ = 100;
    std::vector<std::string> key_codes_; // DOM codes by key id
};

int WebPort::key_id(const std::string& code) {
    auto found = std::find(key_codes_.begin(), key_codes_.end(), code);
    if (found != key_codes_.end())
        return static_cast<int>(found - key_codes_.begin());
    key_codes_.push_back(code);
    return static_cast<int>(key_codes_.size()) - 1;
}

void WebPort::fetch(InputQueue& queue) {
    for (;;) {
        std::array<int, 3> numbers{};
        char code[40] = {};
        const int kind = tess_web_next_event(numbers.data(), code, sizeof code);
        switch (kind) {
        case 0:
            return;
        case key_down:
            if (const std::optional<ScanCode> scan =
                    dom_scan_for(code, static_cast<char>(numbers[0])))
                queue.push(InputEvent::key_pressed(key_id(code), *scan));
            break;
        case key_up:
            queue.push(InputEvent::key_up(key_id(code)));
            break;
        case mouse_move:
            queue.push(InputEvent::pointer_at(numbers[0], numbers[1]));
            break;
        case mouse_down:
        case mouse_up:
            if (numbers[2] != 0 && numbers[2] != 2)
                break;
            queue.push(InputEvent::pointer_at(numbers[0], numbers[1]));
            queue.push(InputEvent::mouse_button(numbers[2] == 2 ? 1 : 0, kind == mouse_down));
            break;
        case viewport:
            viewport_ = Size{std::max(1, numbers[0]), std::max(1, numbers[1])};
            device_per_100_css_ = std::max(1, numbers[2]);
            if (core_ != nullptr)
                core_->show_again(); // lay out again at the next present
            break;
        case canvas_box:
            shown_box_ = Size{std::max(0, numbers[0]), std::max(0, numbers[1])};
            break;
        case focus_lost:
            queue.push(InputEvent::focus_lost());
            break;
        default:
            break;
        }
    }
}

std::optional<std::pair<int, int>> WebPort::to_frame(int x, int y) {
    // The box the page says the canvas has, else the one it was asked for.
    const Size box = shown_box_.w > 0 && shown_box_.h > 0 ? shown_box_ : device_area_;
    if (frame_.width <= 0 || box.w <= 0 || box.h <= 0)
        return std::nullopt;
    const FramePoint point =
        window_to_frame(x, y, Rect{0, 0, box.w, box.h}, Size{frame_.width, frame_.height});
    return std::make_pair(point.x, point.y);
}

void WebPort::wait_for_input(std::optional<std::uint64_t> until_us) {
    const std::uint64_t now = now_us();
    const std::uint64_t until = until_us.value_or(now + deep_sleep_us);
    wait(static_cast<int>((std::max(until, now) - now + 999) / 1000), true);
}

// The canvas shows the frame 4:3 at the largest whole scale that fits.
void WebPort::layout() {
    const Size area = base_area(Size{frame_.width, frame_.height}, true);
    const int scale = fit_scale(area, viewport_);
    device_area_ = Size{area.w * scale, area.h * scale};
    css_ = Size{device_area_.w * 100 / device_per_100_css_,
                device_area_.h * 100 / device_per_100_css_};
}

void WebPort::present(pc::Machine& machine) {
    pc::compose_frame(machine, frame_);
    if (frame_.width <= 0 || frame_.height <= 0)
        return;
    layout();
    tess_web_present(frame_.width, frame_.height, frame_.rgb.data(), css_.w, css_.h,
                     pointer_visible_ ? 1 : 0);
}

} // namespace

std::unique_ptr<pc::Host> make_web_host(const HostOptions&, const std::string&, std::string&) {
    auto port = std::make_unique<WebPort>();
    WebPort& front_end = *port;
    auto host = std::make_unique<OwningHostCore>(std::move(port));
    front_end.attach(*host);
    return host;
}

void web_program_ended(int code) {
    tess_web_ended(code);
}

} // namespace host
