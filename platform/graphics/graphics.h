// The graphics kernel the player draws through: the classic BGI operations
// over the fitted display adapter, with the drivers built in (no driver
// files).  Names and numbering follow the published interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bgi {

// Driver numbers (also the adapter codes of detection).
enum Driver : int {
    DETECT = 0,
    CGA = 1,
    MCGA = 2,
    EGA = 3,
    EGA64 = 4,
    EGAMONO = 5,
    IBM8514 = 6,
    HERCMONO = 7,
    ATT400 = 8,
    VGA = 9,
    PC3270 = 10,
};

// Mode numbers per driver.
enum Mode : int {
    CGAC0 = 0,
    CGAC1 = 1,
    CGAC2 = 2,
    CGAC3 = 3,
    CGAHI = 4,
    MCGAC0 = 0,
    MCGAC1 = 1,
    MCGAC2 = 2,
    MCGAC3 = 3,
    MCGAMED = 4,
    MCGAHI = 5,
    EGALO = 0,
    EGAHI = 1,
    EGA64LO = 0,
    EGA64HI = 1,
    EGAMONOHI = 3,
    HERCMONOHI = 0,
    ATT400C0 = 0,
    ATT400C1 = 1,
    ATT400C2 = 2,
    ATT400C3 = 3,
    ATT400MED = 4,
    ATT400HI = 5,
    VGALO = 0,
    VGAMED = 1,
    VGAHI = 2,
};

// graphresult() codes.
enum Result : int {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grInvalidMode = -10,
    grError = -11,
};

// The drivers built into the program, for registerbgidriver.
enum class BuiltinDriver { cga, att, egavga, herc };

enum PutOperation : int { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };

struct viewporttype {
    int left, top, right, bottom;
    int clip;
};

// A driver must be registered before initgraph can open a mode it serves:
// there are no driver files, so an unregistered one is grFileNotFound.
// cga serves CGA and MCGA, att ATT400, egavga EGA, EGA64, EGAMONO and VGA,
// herc HERCMONO.
int registerbgidriver(BuiltinDriver driver); // driver number, or < 0
// On failure *driver receives the error code (also given by graphresult)
// and the display is left as it was.  Detection knows no driver for the
// monochrome card, the 8514 and the 3270 PC: grNotDetected.
void initgraph(int* driver, int* mode, const char* path);
int graphresult(); // resets to grOk after reading
void closegraph(); // back to text mode 3 (7 on monochrome adapters)
// Forgets registrations and the open mode without touching the display: for
// a newly installed machine (tests, or a second run in one process).
void reset_graphics_kernel();

int getmaxx();
int getmaxy();
int getmaxcolor();
void cleardevice();

void getviewsettings(viewporttype* viewport);
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();

// Colours are taken as their low byte (-1 is 0xFF) masked to the mode's
// bits, so a colour above the highest never reaches a neighbouring pixel;
// in the two-colour modes every non-zero low byte draws lit, so that text
// meant for a colour screen (colour 2, say) does not vanish.
void setcolor(int colour);
int getcolor();
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

// Images: a header of two little-endian 16-bit words (width - 1, height - 1),
// then each row in the bytes its pixels fill, spare low bits zero.  Two-colour
// modes keep 8 pixels a byte, four-colour modes 4 (leftmost in the high bits),
// sixteen-colour modes a row of bit plane 0, then planes 1, 2 and 3.
// Corners may come in either order.
//
// Bytes for getimage of the rectangle (inclusive corners): rows x 8-pixel
// groups x bits per pixel + 6.  A rectangle over 65536 pixels either way
// cannot be stored: 0xFFFF and grError.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* buffer);
// The same, refusing (grError, nothing written) a buffer of fewer than
// imagesize() bytes.
void getimage(int left, int top, int right, int bottom, void* buffer, std::size_t capacity);
// Draws the image at (left, top) of the viewport, clipped to the viewport
// (when it clips) and the screen.  An unknown operation is grError.
void putimage(int left, int top, const void* buffer, int operation);
// The same for a buffer of `capacity` bytes: an image whose header claims
// more rows than the buffer holds is refused (grError, nothing drawn).
void putimage(int left, int top, const void* buffer, int operation, std::size_t capacity);

} // namespace bgi
