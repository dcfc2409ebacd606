// The window the emulated monitor is shown in: an SDL window, with a GPU's
// renderer and the frame's texture or, without a GPU, the frame enlarged
// into the window's own pixels; the letter-boxed area it fills, full screen.
//
// The window opens hidden and takes its size from the first frame shown, so
// it fits the mode the program chose rather than a guess made before it ran.
#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/common/window_geometry.h"

namespace host {

struct WindowSettings {
    std::string title;
    std::string name; // the program's, for notes on stderr
    int scale = 0;    // 0: the largest whole scale that fits the desktop
    bool fullscreen = false;
    bool aspect = true; // 4:3 picture, else square pixels
};

class SdlWindow {
  public:
    // nullptr with `error` set when SDL has no display to open a window on.
    static std::unique_ptr<SdlWindow> open(const WindowSettings& settings, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Shows a frame (0xRRGGBB pixels, w x h) and keeps it for redraws.
    void present(int w, int h, const std::vector<std::uint32_t>& rgb);
    // The same with `fill` writing the pixels (rows `pitch` words apart)
    // straight into the window's texture (or, drawn without a renderer, into
    // the one copy of the frame that is enlarged into the window's pixels).
    // False when the texture cannot be locked; nothing was shown then.
    bool
    present_in_place(int w, int h,
                     const std::function<void(std::uint32_t* pixels, std::size_t pitch)>& fill);
    // Draws the kept frame again (after a resize or an expose).
    void redraw();
    void toggle_fullscreen();
    void set_title(const std::string& title);

    std::uint32_t id() const { return SDL_GetWindowID(window_); }
    Size frame_size() const { return frame_; }
    // A window position (in SDL's window coordinates) as a frame pixel.
    FramePoint to_frame(int wx, int wy) const;
    // The system cursor is hidden while it is over the picture and the
    // program's own pointer stands in for it.
    void set_cursor_over_picture_hidden(bool hidden);
    void cursor_moved(int wx, int wy);

    // One display refresh, for pacing presents.
    std::uint64_t refresh_us() const { return refresh_us_; }

  private:
    SdlWindow() = default;
    void size_for_first_frame();
    bool make_texture(int w, int h);
    void draw();
    void draw_into_window_pixels();
    void update_cursor();
    Size output_size() const;
    Rect picture_area() const;

    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;   // none: drawn into the window's own pixels
    std::vector<std::uint32_t> picture_; // the frame, kept for those redraws
    SDL_Texture* texture_ = nullptr;     // the frame at its own resolution
    SDL_Texture* enlarged_ = nullptr;    // the frame at whole multiples, for smooth final scaling
    Size enlarged_size_;
    Size frame_;
    bool shown_ = false;
    bool fullscreen_ = false;
    std::uint64_t refresh_us_ = 16667;
    bool pointer_hides_cursor_ = false;
    int cursor_x_ = -1, cursor_y_ = -1;
    bool cursor_hidden_ = false;
};

} // namespace host
