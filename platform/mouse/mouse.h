// The mouse and its interrupt 33h driver: where the vector points, the
// driver functions the programs use (reset, show, hide, position and
// buttons, graphics pointer shape, mickey ratio), the hide/show counter, and
// the pointer shape that compose_frame lays over the picture.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"
#include "platform/machine_types.h"

namespace pc {

class Display;

// A graphics pointer as function 9 takes it: 16 words of screen mask, then
// 16 words of cursor mask, row 0 first, leftmost pixel in the high bits.
struct PointerShape {
    int hot_x = 0, hot_y = 0; // hot spot in the driver's coordinates
    std::array<std::uint16_t, 32> masks{};
};

class Mouse {
  public:
    Mouse(MouseSetup setup, Display& display);

    MouseSetup setup() const { return setup_; }
    // A driver sits behind the vector (present or dead).
    bool driver_loaded() const;

    // ---- driver functions ----
    int reset(int* button_count);                 // 0: 0xFFFF with a mouse, 0 without
    void show();                                  // 1
    void hide();                                  // 2
    void get_state(int& buttons, int& x, int& y); // 3
    void set_graphics_cursor(int hot_x, int hot_y, const std::uint16_t masks[32]); // 9
    void set_mickey_ratio(int horizontal, int vertical);                           // 0Fh

    // True when the last get_state answered differently from the one before.
    bool last_state_changed() const { return changed_; }

    // ---- the physical mouse, driven by the host ----
    // x, y are pixels of the current display mode (text modes: 640 x 200).
    void move_to(int x, int y);
    void set_button(int button, bool down); // 0 left, 1 right
    // A button went down and get_state has reported it since.
    bool press_seen(int button) const;

    // ---- the pointer ----
    bool pointer_visible() const;
    int hide_counter() const { return hide_counter_; }
    // The shape function 9 set; nullptr until then (the default arrow).
    const PointerShape* custom_shape() const { return has_shape_ ? &shape_ : nullptr; }
    // Pointer position in mode pixels.
    int pixel_x() const;
    int pixel_y() const;
    int mickey_horizontal() const { return mickey_h_; }
    int mickey_vertical() const { return mickey_v_; }

  private:
    bool mouse_answers() const { return setup_ == MouseSetup::present; }
    void mode_size(int& width, int& height) const;

    MouseSetup setup_;
    Display& display_;
    int x_ = 0, y_ = 0;          // mode pixels
    bool centre_pending_ = true; // no position yet: the driver starts centred
    int buttons_ = 0;
    std::array<bool, 2> seen_{true, true};
    int hide_counter_ = -1; // drivers start hidden
    bool has_shape_ = false;
    PointerShape shape_;
    int mickey_h_ = 8, mickey_v_ = 16;
    int last_buttons_ = 0, last_x_ = -1, last_y_ = -1;
    bool changed_ = false;
};

} // namespace pc
