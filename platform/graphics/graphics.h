// The graphics kernel the player draws through: the classic BGI operations
// over the fitted display adapter, with the drivers built in (no driver
// files).  Names and numbering follow the published interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bgi {

// Driver numbers (also the adapter codes of detection).
enum Driver : int {
    DETECT = 0, CGA = 1, MCGA = 2, EGA = 3, EGA64 = 4, EGAMONO = 5,
    IBM8514 = 6, HERCMONO = 7, ATT400 = 8, VGA = 9, PC3270 = 10,
};

// Mode numbers per driver.
enum Mode : int {
    CGAC0 = 0, CGAC1 = 1, CGAC2 = 2, CGAC3 = 3, CGAHI = 4,
    MCGAC0 = 0, MCGAC1 = 1, MCGAC2 = 2, MCGAC3 = 3, MCGAMED = 4, MCGAHI = 5,
    EGALO = 0, EGAHI = 1, EGA64LO = 0, EGA64HI = 1, EGAMONOHI = 3,
    HERCMONOHI = 0,
    ATT400C0 = 0, ATT400C1 = 1, ATT400C2 = 2, ATT400C3 = 3, ATT400MED = 4, ATT400HI = 5,
    VGALO = 0, VGAMED = 1, VGAHI = 2,
};

// graphresult() codes.
enum Result : int {
    grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
    grInvalidDriver = -4, grNoLoadMem = -5, grInvalidMode = -10, grError = -11,
};

// The drivers built into the program, for registerbgidriver.
enum class BuiltinDriver { cga, att, egavga, herc };

enum PutOperation : int { COPY_PUT = 0, XOR_PUT = 1 };

struct viewporttype {
    int left, top, right, bottom;
    int clip;
};

int registerbgidriver(BuiltinDriver driver); // driver number, or < 0
void initgraph(int* driver, int* mode, const char* path);
int graphresult();                           // resets to grOk after reading
void closegraph();

int getmaxx();
int getmaxy();
int getmaxcolor();
void cleardevice();

void getviewsettings(viewporttype* viewport);
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();

void setcolor(int colour);
int getcolor();
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

// Bytes for getimage of the rectangle (inclusive corners).
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* buffer);
void putimage(int left, int top, const void* buffer, int operation);

} // namespace bgi
