// Private to platform/graphics: the kernel's state and its driver tables.
#pragma once

#include <cstdint>

#include "platform/display/display.h"
#include "platform/graphics/graphics.h"

namespace bgi {

// One mode of one built-in driver.
struct DriverMode {
    int driver, mode;
    int bios_mode;  // -1: Hercules graphics
    int colours;    // what the kernel draws with (2, 4 or 16)
    int colour_set; // C0-C3 of the 320 x 200 modes, -1 for none
};

const DriverMode* find_driver_mode(int driver, int mode);
bool driver_known(int driver);
bool driver_runs_on(int driver, pc::AdapterKind adapter); // its hardware is there
bool adapter_has_mode(const DriverMode& mode, const pc::Display& display);
BuiltinDriver registration_of(int driver);
// Detection: the adapter code and the best mode; false for adapters the
// kernel has no driver for.
bool detect(pc::AdapterKind adapter, int* driver, int* mode);
// Loads the four colours of colour set C0-C3.
void load_colour_set(pc::Display& display, int colour_set);

struct Kernel {
    bool registered[4] = {false, false, false, false};
    bool open = false;
    int driver = 0, mode = 0;
    int max_x = 0, max_y = 0, max_colour = 0;
    int bits_per_pixel = 1;
    viewporttype viewport{0, 0, 0, 0, 1};
    int colour = 0;
    int result = grOk;
};

Kernel& kernel();
pc::Display& display();

// Screen rectangle the current viewport lets drawing reach (inclusive).
struct ClipBox {
    long long left, top, right, bottom;
};
ClipBox clip_box();
// A pixel in screen coordinates, dropped outside the box.
void plot(const ClipBox& box, long long x, long long y, int colour);
int mask_colour(int colour);

} // namespace bgi
