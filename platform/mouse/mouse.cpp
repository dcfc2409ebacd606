#include "platform/mouse/mouse.h"

#include <algorithm>

#include "platform/display/display.h"

namespace pc {
namespace {

constexpr int text_cell = 8;

} // namespace

Mouse::Mouse(MouseSetup setup, Display& display) : setup_(setup), display_(display) {}

bool Mouse::driver_loaded() const {
    return setup_ == MouseSetup::present || setup_ == MouseSetup::dead;
}

// The text screen is shown as 640 x 200 pixels, and the driver counts it so.
void Mouse::mode_size(int& width, int& height) const {
    if (display_.text_mode()) {
        width = 640;
        height = 200;
    } else {
        width = std::max(display_.width(), 1);
        height = std::max(display_.height(), 1);
    }
}

int Mouse::pixel_x() const {
    int width, height;
    mode_size(width, height);
    return centre_pending_ ? width / 2 : std::min(x_, width - 1);
}

int Mouse::pixel_y() const {
    int width, height;
    mode_size(width, height);
    return centre_pending_ ? height / 2 : std::min(y_, height - 1);
}

// ---- driver functions ----------------------------------------------------------

int Mouse::reset(int* button_count) {
    if (button_count)
        *button_count = 0;
    if (!mouse_answers())
        return 0;
    if (button_count)
        *button_count = 2;
    hide_counter_ = -1;
    has_shape_ = false;
    mickey_h_ = 8;
    mickey_v_ = 16;
    centre_pending_ = true;
    return 0xFFFF;
}

// Show counts up to 0 (visible) and no further; hide counts down without
// limit, so every hide needs its own show.
void Mouse::show() {
    if (mouse_answers() && hide_counter_ < 0)
        ++hide_counter_;
}

void Mouse::hide() {
    if (mouse_answers())
        --hide_counter_;
}

void Mouse::get_state(int& buttons, int& x, int& y) {
    if (!mouse_answers()) {
        buttons = x = y = 0;
        changed_ = false;
        return;
    }
    buttons = buttons_;
    x = pixel_x();
    y = pixel_y();
    // The 320-pixel modes are reported on a 640-unit scale; text positions
    // come in whole character cells.
    if (display_.text_mode()) {
        x -= x % text_cell;
        y -= y % text_cell;
    } else if (display_.width() == 320) {
        x *= 2;
    }
    for (int b = 0; b < 2; ++b)
        if (buttons & (1 << b))
            seen_[b] = true;
    changed_ = buttons != last_buttons_ || x != last_x_ || y != last_y_;
    last_buttons_ = buttons;
    last_x_ = x;
    last_y_ = y;
}

void Mouse::set_graphics_cursor(int hot_x, int hot_y, const std::uint16_t masks[32]) {
    if (!mouse_answers() || masks == nullptr)
        return;
    shape_.hot_x = hot_x;
    shape_.hot_y = hot_y;
    std::copy(masks, masks + 32, shape_.masks.begin());
    has_shape_ = true;
}

// The host's mouse gives absolute positions, so the ratio changes nothing
// here; it is kept for whoever asks.
void Mouse::set_mickey_ratio(int horizontal, int vertical) {
    if (!mouse_answers())
        return;
    if (horizontal > 0)
        mickey_h_ = horizontal;
    if (vertical > 0)
        mickey_v_ = vertical;
}

// ---- physical mouse ----------------------------------------------------------------

void Mouse::move_to(int x, int y) {
    x_ = std::max(x, 0);
    y_ = std::max(y, 0);
    centre_pending_ = false;
}

void Mouse::set_button(int button, bool down) {
    if (button < 0 || button > 1)
        return;
    const int bit = 1 << button;
    if (down) {
        buttons_ |= bit;
        seen_[button] = false;
    } else {
        buttons_ &= ~bit;
    }
}

bool Mouse::press_seen(int button) const {
    return button < 0 || button > 1 || seen_[button];
}

bool Mouse::pointer_visible() const {
    return mouse_answers() && hide_counter_ >= 0;
}

} // namespace pc
