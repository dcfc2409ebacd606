#include "host/window/sdl_window.h"

#include "host/window/picture_scaler.h"

#include <SDL.h>

#include <cstring>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace host {
namespace {

// Room left on the desktop for the window's title bar and the panels.
constexpr int desktop_margin = 64;

Size usable_desktop(SDL_Window* window) {
    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0)
        return Size{640, 480};
    return Size{std::max(1, bounds.w - desktop_margin), std::max(1, bounds.h - desktop_margin)};
}

// Hardware rendering on Linux needs a GPU device node.  Without one, SDL's
// GL renderer would run on a software rasteriser that costs five times the
// memory of the whole program for a 320 x 200 picture.
bool has_gpu() {
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidia0", error))
        return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            return true;
    }
    return false;
}

// The renderer the user asked for (SDL_RENDER_DRIVER), else a GPU's; none
// otherwise: the picture is then drawn into the window's own pixels.
SDL_Renderer* chosen_renderer(SDL_Window* window) {
    if (std::getenv("SDL_RENDER_DRIVER") != nullptr) {
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC); // the user's choice
    }
    if (has_gpu()) {
        // Vsync: presents land on the display's refresh, without tearing.
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    return nullptr;
}

// Whether the window's own pixels (on X, the shared-memory image it keeps
// anyway) can be drawn into as the frame's 0xRRGGBB words.  Without a GPU
// that costs no memory beyond them, where a software renderer keeps a
// texture of the frame and another of its enlargement (1.5 MB for a
// 200-line mode on a 4:3 area).
bool surface_takes_frame_words(SDL_Window* window) {
    // Not through a texture of a renderer SDL would make for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    return surface != nullptr && surface->format->format == SDL_PIXELFORMAT_RGB888;
}

// Whether a Wayland compositor could be found at all: through a socket
// handed down, an absolute socket path, or the session's runtime folder.
bool wayland_reachable() {
    if (std::getenv("WAYLAND_SOCKET") != nullptr)
        return true;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display != nullptr && display[0] == '/')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && runtime[0] == '/';
}

// Without a runtime folder, libwayland prints a complaint of its own while
// SDL merely probes it, on top of our message that there is no desktop; so
// SDL is told to try every driver but that one.
void skip_unreachable_wayland() {
    if (std::getenv("SDL_VIDEODRIVER") != nullptr || wayland_reachable())
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || std::strcmp(name, "wayland") == 0)
            continue;
        if (!drivers.empty())
            drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowSettings& settings, std::string& error) {
    skip_unreachable_wayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Without a desktop SDL falls back to drawing off screen, which would
    // leave a program running that nobody can see or reach.  Only a driver
    // asked for by name (SDL_VIDEODRIVER, as the tests do) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                 std::strcmp(driver, "dummy") == 0);
    if (invisible && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* display = std::getenv("DISPLAY");
        const std::string why = display != nullptr && display[0] != '\0'
                                    ? std::string("none answers at DISPLAY ") + display
                                    : std::string("DISPLAY is not set");
        error = "no desktop to open a window on (" + why + "); use --headless with --script";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    self->settings_ = settings;
    Size first = base_area(Size{320, 200}, settings.aspect);
    self->window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         first.w, first.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    bool draws_itself = false;
    if (self->window_ != nullptr) {
        self->renderer_ = chosen_renderer(self->window_);
        draws_itself = self->renderer_ == nullptr && surface_takes_frame_words(self->window_);
        if (self->renderer_ == nullptr && !draws_itself)
            self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (self->window_ == nullptr || (self->renderer_ == nullptr && !draws_itself)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr; // the destructor closes what was opened
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(self->window_)), &mode) ==
            0 &&
        mode.refresh_rate > 0) {
        self->refresh_us_ = 1000000 / static_cast<std::uint64_t>(mode.refresh_rate);
    }
    if (self->renderer_ != nullptr)
        SDL_SetRenderDrawColor(self->renderer_, 0, 0, 0, 255);
    return self;
}

SdlWindow::~SdlWindow() {
    if (enlarged_ != nullptr)
        SDL_DestroyTexture(enlarged_);
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::size_for_first_frame() {
    Size base = base_area(frame_, settings_.aspect);
    const int fitting = fit_scale(base, usable_desktop(window_));
    int scale = settings_.scale > 0 ? std::min(settings_.scale, fitting) : fitting;
    if (settings_.scale > fitting) {
        // A window larger than the desktop would hide its edges, and its
        // title bar with them.
        std::fprintf(stderr, "%s: --scale %d does not fit the desktop; using --scale %d\n",
                     settings_.name.c_str(), settings_.scale, fitting);
    }
    SDL_SetWindowSize(window_, base.w * scale, base.h * scale);
    SDL_SetWindowMinimumSize(window_, std::max(1, base.w / 2), std::max(1, base.h / 2));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    if (settings_.fullscreen) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullscreen_ = true;
    }
    SDL_ShowWindow(window_);
    shown_ = true;
}

bool SdlWindow::make_texture(int w, int h) {
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    // 0xRRGGBB words as the frame holds them.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (texture_ == nullptr)
        return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    frame_ = Size{w, h};
    return true;
}

void SdlWindow::present(int w, int h, const std::vector<std::uint32_t>& rgb) {
    if (w <= 0 || h <= 0 || rgb.size() < static_cast<std::size_t>(w) * h)
        return;
    if (renderer_ == nullptr) {
        present_in_place(w, h, [&](std::uint32_t* pixels, std::size_t) {
            std::copy(rgb.begin(), rgb.begin() + static_cast<std::ptrdiff_t>(w) * h, pixels);
        });
        return;
    }
    if (texture_ == nullptr || frame_.w != w || frame_.h != h) {
        if (!make_texture(w, h))
            return;
    }
    SDL_UpdateTexture(texture_, nullptr, rgb.data(), w * static_cast<int>(sizeof(std::uint32_t)));
    if (!shown_)
        size_for_first_frame();
    draw();
}

bool SdlWindow::present_in_place(
    int w, int h, const std::function<void(std::uint32_t* pixels, std::size_t pitch)>& fill) {
    if (w <= 0 || h <= 0)
        return false;
    if (renderer_ == nullptr) {
        // Kept at the frame's size for redraws; enlarged into the window's pixels.
        picture_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        frame_ = Size{w, h};
        fill(picture_.data(), static_cast<std::size_t>(w));
        if (!shown_)
            size_for_first_frame();
        draw();
        return true;
    }
    if (texture_ == nullptr || frame_.w != w || frame_.h != h) {
        if (!make_texture(w, h))
            return false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0 || pixels == nullptr)
        return false;
    // Every pixel is written: a locked texture's old content is not kept.
    fill(static_cast<std::uint32_t*>(pixels),
         static_cast<std::size_t>(pitch) / sizeof(std::uint32_t));
    SDL_UnlockTexture(texture_);
    if (!shown_)
        size_for_first_frame();
    draw();
    return true;
}

void SdlWindow::redraw() {
    if (texture_ != nullptr || !picture_.empty())
        draw();
}

Size SdlWindow::output_size() const {
    Size output;
    if (renderer_ != nullptr)
        SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
    else
        SDL_GetWindowSizeInPixels(window_, &output.w, &output.h);
    return output;
}

Rect SdlWindow::picture_area() const {
    return letterbox(frame_, output_size(), settings_.aspect);
}

void SdlWindow::draw_into_window_pixels() {
    // Made again by SDL after a resize or a switch to full screen.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888)
        return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    const Size output{surface->w, surface->h};
    draw_scaled(picture_.data(), frame_, static_cast<std::uint32_t*>(surface->pixels),
                static_cast<std::size_t>(surface->pitch) / sizeof(std::uint32_t), output,
                letterbox(frame_, output, settings_.aspect));
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
}

void SdlWindow::draw() {
    if (renderer_ == nullptr) {
        draw_into_window_pixels();
        return;
    }
    Rect area = picture_area();
    SDL_Rect target{area.x, area.y, area.w, area.h};
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    bool whole = area.w % frame_.w == 0 && area.h % frame_.h == 0;
    if (whole || !SDL_RenderTargetSupported(renderer_)) {
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    } else {
        // A 4:3 picture of 200 lines is no whole multiple: enlarge by whole
        // factors with sharp pixels first, then smooth only the last step,
        // so every line comes out the same height.
        Size big{frame_.w * ((area.w + frame_.w - 1) / frame_.w),
                 frame_.h * ((area.h + frame_.h - 1) / frame_.h)};
        if (enlarged_ == nullptr || !(big == enlarged_size_)) {
            if (enlarged_ != nullptr)
                SDL_DestroyTexture(enlarged_);
            enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_TARGET, big.w, big.h);
            enlarged_size_ = big;
            if (enlarged_ != nullptr)
                SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
        }
        if (enlarged_ != nullptr && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, enlarged_, nullptr, &target);
        } else {
            SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        }
    }
    SDL_RenderPresent(renderer_);
}

void SdlWindow::set_title(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    redraw();
}

FramePoint SdlWindow::to_frame(int wx, int wy) const {
    // Window coordinates and renderer pixels differ on high-density screens.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size output = output_size();
    if (ww > 0 && wh > 0) {
        wx = static_cast<int>(static_cast<long long>(wx) * output.w / ww);
        wy = static_cast<int>(static_cast<long long>(wy) * output.h / wh);
    }
    return window_to_frame(wx, wy, picture_area(), frame_);
}

void SdlWindow::set_cursor_over_picture_hidden(bool hidden) {
    if (hidden == pointer_hides_cursor_)
        return;
    pointer_hides_cursor_ = hidden;
    update_cursor();
}

void SdlWindow::cursor_moved(int wx, int wy) {
    cursor_x_ = wx;
    cursor_y_ = wy;
    update_cursor();
}

void SdlWindow::update_cursor() {
    bool over = cursor_x_ >= 0 && frame_.w > 0 && to_frame(cursor_x_, cursor_y_).inside;
    bool hide = pointer_hides_cursor_ && over;
    if (hide == cursor_hidden_)
        return;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    cursor_hidden_ = hide;
}

} // namespace host
