// The kernel's life cycle, viewport, colours, pixels, lines and text.
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/font8x8.h"
#include "platform/graphics/graphics_state.h"
#include "platform/machine.h"

namespace bgi {

// Draws pixels, lines, boxes and 8 x 8 text on the machine's display, all from one shared Kernel
// state. initgraph has to succeed first: it checks the driver, switches the display and records
// the mode's size, colours and viewport, which the drawing calls then read. Their coordinates are
// relative to the viewport, so they are widened to 64 bits, shifted by its corner and clipped
// before a pixel is written. An error stays in the shared result until graphresult collects it.
Kernel& kernel() {
    static Kernel state;
    return state;
}

// Looked up on each call and not kept in Kernel, so a reset kernel holds no reference to an
// earlier machine's display.
pc::Display& display() {
    return pc::machine().display();
}

namespace {

bool monochrome(pc::AdapterKind a) {
    return a == pc::AdapterKind::mono || a == pc::AdapterKind::hercules ||
           a == pc::AdapterKind::egamono;
}

// Operations on a closed kernel do nothing and say so.
bool require_open() {
    if (kernel().open)
        return true;
    kernel().result = grNoInitGraph;
    return false;
}

// Touches only the result and the caller's driver variable. A kernel that was already open keeps
// its driver, mode and viewport.
int fail_open(int* driver, int code) {
    kernel().result = code;
    *driver = code;
    return code;
}

// Fills an inclusive box, cut to the display's own size and not to the viewport. The narrowing to
// int is sound only after that cut.
void fill_box(const ClipBox& box, int colour) {
    pc::Display& d = display();
    if (box.left >= d.width() || box.right < 0)
        return;
    const int left = static_cast<int>(std::max(box.left, 0LL));
    const int right = static_cast<int>(std::min<long long>(box.right, d.width() - 1));
    for (long long y = std::max(box.top, 0LL); y <= box.bottom && y < d.height(); ++y)
        d.fill_span(static_cast<int>(y), left, right, colour);
}

// The colour setcolor and putpixel draw with.  Masking alone would turn the
// even colours black on a two-colour screen, where the player writes much of
// its text in colour 2; there any colour but 0 is lit.
int drawing_colour(int colour) {
    const int low = colour & 0xFF;
    if (kernel().max_colour == 1)
        return low != 0 ? 1 : 0;
    // max_colour is one less than a power of two, so it serves as a mask: with four colours, 6
    // gives 6 & 3 = 2, and -1 gives 0xFF & 3 = 3.
    return low & kernel().max_colour;
}

} // namespace

// The plain mask, for colours read back from the screen or an image. Unlike drawing_colour, it
// turns 2 into 0 in a two-colour mode.
int mask_colour(int colour) {
    return (colour & 0xFF) & kernel().max_colour;
}

// Either box lies within the screen, because setviewport refuses a viewport that reaches past it.
// With clipping off, the viewport still moves the origin but no longer limits drawing.
ClipBox clip_box() {
    const Kernel& k = kernel();
    if (k.viewport.clip)
        return {k.viewport.left, k.viewport.top, k.viewport.right, k.viewport.bottom};
    return {0, 0, k.max_x, k.max_y};
}

// The test runs on the 64-bit values, before the casts, so a far-off coordinate cannot wrap round
// onto the screen.
void plot(const ClipBox& box, long long x, long long y, int colour) {
    if (x < box.left || x > box.right || y < box.top || y > box.bottom)
        return;
    display().put_pixel(static_cast<int>(x), static_cast<int>(y), colour);
}

// ---- life cycle ---------------------------------------------------------------

int registerbgidriver(BuiltinDriver driver) {
    int index = static_cast<int>(driver);
    // In the order of BuiltinDriver. A group that serves several drivers answers with one number:
    // egavga gives EGA, although it unlocks VGA too.
    static const int numbers[4] = {CGA, ATT400, EGA, HERCMONO};
    if (index < 0 || index > 3) {
        kernel().result = grInvalidDriver;
        return grInvalidDriver;
    }
    kernel().registered[index] = true;
    return numbers[index];
}

void initgraph(int* driver, int* mode, const char* /*path: there are no driver files*/) {
    Kernel& k = kernel();
    if (!driver || !mode) {
        k.result = grError;
        return;
    }
    pc::Display& d = display();
    int want_driver = *driver, want_mode = *mode;
    // Detection replaces the caller's mode as well. It writes to the local copies, so the caller's
    // mode is unchanged when a later check fails.
    if (want_driver == DETECT && !detect(d.adapter(), &want_driver, &want_mode)) {
        fail_open(driver, grNotDetected);
        return;
    }
    if (!driver_known(want_driver)) {
        // The 8514 and 3270 PC drivers exist only as files, which we lack.
        fail_open(driver, want_driver == IBM8514 || want_driver == PC3270 ? grFileNotFound
                                                                          : grInvalidDriver);
        return;
    }
    // registration_of answers egavga for a number it does not list, so unknown drivers have to be
    // turned away before this point.
    if (!k.registered[static_cast<int>(registration_of(want_driver))]) {
        fail_open(driver, grFileNotFound);
        return;
    }
    if (!driver_runs_on(want_driver, d.adapter())) {
        fail_open(driver, grNotDetected);
        return;
    }
    const DriverMode* m = find_driver_mode(want_driver, want_mode);
    if (!m || !adapter_has_mode(*m, d)) {
        fail_open(driver, grInvalidMode);
        return;
    }
    // The first step that touches the display. The checks above it only read tables and the
    // adapter, so their failures leave the screen alone.
    bool switched = m->bios_mode < 0 ? d.set_hercules_graphics() : d.set_bios_mode(m->bios_mode);
    if (!switched) {
        fail_open(driver, grInvalidMode);
        return;
    }
    k.open = true;
    k.driver = want_driver;
    k.mode = want_mode;
    // Read after the switch, because DriverMode holds no size. A 640 x 350 mode gives 639 and 349.
    k.max_x = d.width() - 1;
    k.max_y = d.height() - 1;
    k.max_colour = m->colours - 1;
    k.bits_per_pixel = m->colours == 16 ? 4 : m->colours == 4 ? 2 : 1;
    k.viewport = {0, 0, k.max_x, k.max_y, 1};
    k.colour = k.max_colour;
    k.result = grOk;
    *driver = want_driver;
    *mode = want_mode;
    pc::machine().host().trace("mode " + std::to_string(want_driver) + " " +
                               std::to_string(want_mode));
    // Follows the mode switch, since setting a mode on a PC loads default colours. Modes with
    // colour set -1 pass through unchanged.
    load_colour_set(d, m->colour_set);
}

// Successful drawing calls do not clear the result, so a refused setviewport still shows here
// after several good line calls.
int graphresult() {
    int result = kernel().result;
    kernel().result = grOk;
    return result;
}

// Registrations survive, so initgraph can open a mode again without registering anew. Closing a
// closed kernel sets no error.
void closegraph() {
    Kernel& k = kernel();
    if (!k.open)
        return;
    pc::Display& d = display();
    d.set_bios_mode(monochrome(d.adapter()) ? 7 : 3);
    k.open = false;
}

void reset_graphics_kernel() {
    kernel() = Kernel{};
}

// ---- screen and viewport ---------------------------------------------------------

int getmaxx() {
    return kernel().open ? kernel().max_x : 0;
}
int getmaxy() {
    return kernel().open ? kernel().max_y : 0;
}
int getmaxcolor() {
    return kernel().open ? kernel().max_colour : 0;
}

void cleardevice() {
    if (!require_open())
        return;
    fill_box({0, 0, kernel().max_x, kernel().max_y}, 0);
}

void getviewsettings(viewporttype* viewport) {
    if (viewport)
        *viewport = kernel().viewport;
}

// A refused rectangle leaves the previous viewport in force. Equal edges are accepted and give a
// viewport one pixel wide or high.
void setviewport(int left, int top, int right, int bottom, int clip) {
    if (!require_open())
        return;
    Kernel& k = kernel();
    if (left < 0 || top < 0 || right > k.max_x || bottom > k.max_y || left > right ||
        top > bottom) {
        k.result = grError;
        return;
    }
    k.viewport = {left, top, right, bottom, clip};
}

// Clears the viewport's rectangle whether or not its clip flag is set.
void clearviewport() {
    if (!require_open())
        return;
    const viewporttype& v = kernel().viewport;
    fill_box({v.left, v.top, v.right, v.bottom}, 0);
}

// ---- drawing -------------------------------------------------------------------------

void setcolor(int colour) {
    if (require_open())
        kernel().colour = drawing_colour(colour);
}

// Gives the reduced colour, not the one passed in: after setcolor(2) in a two-colour mode this is
// 1.
int getcolor() {
    return kernel().colour;
}

void putpixel(int x, int y, int colour) {
    if (!require_open())
        return;
    const viewporttype& v = kernel().viewport;
    plot(clip_box(), static_cast<long long>(v.left) + x, static_cast<long long>(v.top) + y,
         drawing_colour(colour));
}

int getpixel(int x, int y) {
    if (!require_open())
        return 0;
    const viewporttype& v = kernel().viewport;
    long long sx = static_cast<long long>(v.left) + x, sy = static_cast<long long>(v.top) + y;
    // Reading is bounded by the screen and not by the viewport. Outside the screen the answer is
    // 0, the same as for a pixel of colour 0.
    if (sx < 0 || sy < 0 || sx > kernel().max_x || sy > kernel().max_y)
        return 0;
    return mask_colour(display().get_pixel(static_cast<int>(sx), static_cast<int>(sy)));
}

namespace {

// Bresenham's line in closed form: along the major axis step i, the minor
// coordinate is the rounded i * minor / major.  Only the steps whose major
// coordinate lies in the clip box are visited, so a line far larger than the
// screen costs no more than one across it.
void draw_line(const ClipBox& box, long long x1, long long y1, long long x2, long long y2,
               int colour) {
    long long dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
    int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    bool x_major = dx >= dy;
    long long major = x_major ? dx : dy, minor = x_major ? dy : dx;
    long long start = x_major ? x1 : y1;
    int step = x_major ? sx : sy;
    long long low = x_major ? box.left : box.top, high = x_major ? box.right : box.bottom;
    // Steps i with low <= start + step * i <= high.
    long long first = step > 0 ? low - start : start - high;
    long long last = step > 0 ? high - start : start - low;
    // Example: for a line from x = -100 to 1000 on a screen 640 wide, first is 100 and last is
    // 739, so 640 steps run instead of 1101.
    first = std::max(first, 0LL);
    last = std::min(last, major);
    for (long long i = first; i <= last; ++i) {
        // Adding major before dividing by 2 * major rounds halves up: from (0,0) to (4,2) the rows
        // are 0, 1, 1, 2, 2. A single point has major 0 and must skip the division.
        long long along = start + step * i;
        // Sides reach 2^32, so the product needs more than 64 bits.
        long long across = major == 0
                               ? 0
                               : static_cast<long long>(
                                     (static_cast<__int128>(2 * i) * minor + major) / (2 * major));
        // Only the major axis was limited above, so across may still leave the box, and plot drops
        // those pixels.
        long long px = x_major ? along : x1 + sx * across;
        long long py = x_major ? y1 + sy * across : along;
        plot(box, px, py, colour);
    }
}

} // namespace

void line(int x1, int y1, int x2, int y2) {
    if (!require_open())
        return;
    const viewporttype& v = kernel().viewport;
    draw_line(clip_box(), static_cast<long long>(v.left) + x1, static_cast<long long>(v.top) + y1,
              static_cast<long long>(v.left) + x2, static_cast<long long>(v.top) + y2,
              kernel().colour);
}

void rectangle(int left, int top, int right, int bottom) {
    if (!require_open())
        return;
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

void outtextxy(int x, int y, const char* text) {
    if (!require_open() || !text)
        return;
    const viewporttype& v = kernel().viewport;
    ClipBox box = clip_box();
    long long left = static_cast<long long>(v.left) + x, top = static_cast<long long>(v.top) + y;
    // The default font draws its lit pixels only; the background stays.
    for (std::size_t i = 0; text[i]; ++i, left += 8) {
        // Later characters lie further right still, so the loop can end. Those left of the box are
        // walked through and clipped pixel by pixel.
        if (left > box.right)
            break;
        // The cast keeps character codes 128 to 255 from turning negative where char is signed.
        const std::uint8_t* glyph = pc::font8x8_glyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (glyph[row] & (0x80 >> column))
                    plot(box, left + column, top + row, kernel().colour);
    }
}

// Must agree with the 8-pixel advance in outtextxy: "abc" is 24 wide. Null counts as empty text.
int textwidth(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) * 8 : 0;
}
int textheight(const char* /*text: one font, one height*/) {
    return 8;
}

} // namespace bgi
