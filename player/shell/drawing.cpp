/*
 * Draws text, frames, fills and the highlight bar through the graphics kernel and sounds the beep,
 * taking screen size and top colour from the shared globals. Frames and fills put the drawing
 * colour back and clearing restores the viewport, while the help lines leave their colour set. The
 * bar is one shared image that is filled once, given a width, then drawn.
 */
#include "player/shell/drawing.h"

#include <string>

#include "platform/graphics/graphics.h"
#include "platform/pc.h"
#include "player/shell/globals.h"

namespace player {

int text_width(std::string_view text) {
    return bgi::textwidth(std::string(text).c_str());
}

void draw_text(int x, int y, std::string_view text) {
    bgi::outtextxy(x, y, std::string(text).c_str());
}

void draw_centred(int y, std::string_view text) {
    draw_text(screen_width / 2 - text_width(text) / 2, y, text);
}

int bar_left(int w) {
    // On a 320-pixel screen w = 99 gives 160 - 49 - 1 = 110.
    return screen_width / 2 - w / 2 - 1;
}

bool in_range(int v, int lo, int hi) {
    return lo <= v && v <= hi;
}

void beep(unsigned frequency, unsigned duration) {
    pc::sound(frequency);
    // Dividing first rounds both parts down: duration 100 sounds for 84 and rests for 12, and
    // below 8 both delays are 0.
    pc::delay(duration / 8 * 7);
    pc::nosound();
    pc::delay(duration / 8);
}

void clear_area(int x1, int y1, int x2, int y2) {
    bgi::viewporttype old{};
    bgi::getviewsettings(&old);
    bgi::setviewport(x1, y1, x2, y2, 0);
    bgi::clearviewport();
    bgi::setviewport(old.left, old.top, old.right, old.bottom, old.clip);
}

void draw_frame(int x1, int y1, int x2, int y2) {
    const int old = bgi::getcolor();
    for (int inset = 1; inset <= 3; ++inset) {
        // In the two-colour mode this asks for 0 and -1; the kernel takes
        // the low byte.
        bgi::setcolor(max_colour - (inset - 1));
        bgi::rectangle(x1 + inset, y1 + inset, x2 - inset, y2 - inset);
    }
    bgi::setcolor(old);
}

void fill_lines(int x1, int y1, int x2, int y2, int colour) {
    const int old = bgi::getcolor();
    bgi::setcolor(colour);
    for (int y = y1; y <= y2; ++y)
        bgi::line(x1, y, x2, y);
    bgi::setcolor(old);
}

void draw_help_lines(int colour) {
    bgi::setcolor(colour);
    if (mouse_in_use) {
        draw_centred(170, "Move highlight with mouse.");
        draw_centred(180, "Press button TO select.");
    } else {
        draw_centred(170, "Use cursor keys to move highlight.");
        draw_centred(180, "ENTER selects item, ESC exits.");
    }
}

void init_highlight_bar() {
    // This sets the width bytes to 0xFF too, so set_bar_width must run before the first draw.
    highlight_bar.fill(0xFF);
    highlight_bar[2] = 9; // height - 1, little-endian
    highlight_bar[3] = 0;
}

void set_bar_width(int width_field) {
    highlight_bar[0] = static_cast<std::uint8_t>(width_field & 0xFF);
    highlight_bar[1] = static_cast<std::uint8_t>((width_field >> 8) & 0xFF);
}

void draw_bar(int x, int y) {
    // Drawing again at the same place with the same width erases the bar.
    bgi::putimage(x, y, highlight_bar.data(), bgi::XOR_PUT);
}

} // namespace player
