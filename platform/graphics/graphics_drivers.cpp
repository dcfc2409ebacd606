// The built-in drivers: which modes each has, which adapters it runs on,
// detection, and the colour sets of the 320 x 200 modes.
#include "platform/graphics/graphics_state.h"

namespace bgi {
namespace {

using pc::AdapterKind;

// Decides which graphics mode a driver number and mode number stand for, and whether the fitted
// adapter can show it. initgraph optionally detects a driver, then checks that it is known,
// registered and suited to the adapter, and only then looks up the mode and asks the display for
// it; the colour set is loaded last. Mode numbers repeat between drivers, so a row is found by
// both numbers. The columns are those of DriverMode, and no state is kept here.
const DriverMode driver_modes[] = {
    {CGA, CGAC0, 4, 4, 0},
    {CGA, CGAC1, 4, 4, 1},
    {CGA, CGAC2, 4, 4, 2},
    {CGA, CGAC3, 4, 4, 3},
    {CGA, CGAHI, 6, 2, -1},
    {MCGA, MCGAC0, 4, 4, 0},
    {MCGA, MCGAC1, 4, 4, 1},
    {MCGA, MCGAC2, 4, 4, 2},
    {MCGA, MCGAC3, 4, 4, 3},
    {MCGA, MCGAMED, 6, 2, -1},
    {MCGA, MCGAHI, 0x11, 2, -1},
    {EGA, EGALO, 0x0E, 16, -1},
    {EGA, EGAHI, 0x10, 16, -1},
    {EGA64, EGA64LO, 0x0E, 16, -1},
    {EGA64, EGA64HI, 0x10, 4, -1},
    {EGAMONO, EGAMONOHI, 0x0F, 2, -1},
    {HERCMONO, HERCMONOHI, -1, 2, -1},
    {ATT400, ATT400C0, 4, 4, 0},
    {ATT400, ATT400C1, 4, 4, 1},
    {ATT400, ATT400C2, 4, 4, 2},
    {ATT400, ATT400C3, 4, 4, 3},
    {ATT400, ATT400MED, 6, 2, -1},
    {ATT400, ATT400HI, 0x40, 2, -1},
    {VGA, VGALO, 0x0E, 16, -1},
    {VGA, VGAMED, 0x10, 16, -1},
    {VGA, VGAHI, 0x12, 16, -1},
};

// The 8514 and 3270 adapters count as VGA for the drivers below, yet detect has no row for them,
// so a program must name a driver itself there.
bool vga_class(AdapterKind a) {
    return a == AdapterKind::vga || a == AdapterKind::ibm8514 || a == AdapterKind::pc3270;
}

// 3D9h values of C0-C3: palette 0 or 1, intensified or not, background black.
const std::uint8_t colour_selects[4] = {0x10, 0x30, 0x00, 0x20};
// The same colours as RGBI palette register values for EGA/VGA kinds:
// light green, light red, yellow / light cyan, light magenta, white /
// green, red, brown / cyan, magenta, light grey.
const std::uint8_t colour_set_registers[4][4] = {
    {0x00, 0x12, 0x14, 0x16},
    {0x00, 0x13, 0x15, 0x17},
    {0x00, 0x02, 0x04, 0x06},
    {0x00, 0x03, 0x05, 0x07},
};

} // namespace

// The pointer is into the static table, so it stays valid and must not be freed. Null means the
// pair has no row: EGAMONO, for one, has only mode 3.
const DriverMode* find_driver_mode(int driver, int mode) {
    for (const DriverMode& m : driver_modes)
        if (m.driver == driver && m.mode == mode)
            return &m;
    return nullptr;
}

// A driver is known by having a row, which is why IBM8514 and PC3270 are not.
bool driver_known(int driver) {
    for (const DriverMode& m : driver_modes)
        if (m.driver == driver)
            return true;
    return false;
}

bool driver_runs_on(int driver, AdapterKind a) {
    switch (driver) {
    case CGA:
        return a != AdapterKind::mono && a != AdapterKind::hercules && a != AdapterKind::egamono;
    case MCGA:
        return a == AdapterKind::mcga || vga_class(a);
    // Judges the driver only, not its modes. EGA is accepted on a 64 KB card, where
    // adapter_has_mode then allows EGALO but refuses EGAHI.
    case EGA:
        return a == AdapterKind::ega || a == AdapterKind::ega64 || vga_class(a);
    case EGA64:
        return a == AdapterKind::ega64 || a == AdapterKind::ega || vga_class(a);
    case EGAMONO:
        return a == AdapterKind::egamono;
    case HERCMONO:
        return a == AdapterKind::hercules;
    case ATT400:
        return a == AdapterKind::att;
    case VGA:
        return vga_class(a);
    default:
        return false;
    }
}

bool adapter_has_mode(const DriverMode& m, const pc::Display& display) {
    // The Hercules row has no BIOS mode number to ask the display about, so the adapter kind
    // decides.
    if (m.bios_mode < 0)
        return display.adapter() == AdapterKind::hercules;
    // The 64 KB EGA has 640 x 350 with four colours only.
    if (m.bios_mode == 0x10 && m.colours == 16 && display.adapter() == AdapterKind::ega64)
        return false;
    return display.has_bios_mode(m.bios_mode);
}

BuiltinDriver registration_of(int driver) {
    switch (driver) {
    case CGA:
    case MCGA:
        return BuiltinDriver::cga;
    case ATT400:
        return BuiltinDriver::att;
    case HERCMONO:
        return BuiltinDriver::herc;
    // Also catches numbers that belong to no driver, so callers check driver_known first.
    default:
        return BuiltinDriver::egavga;
    }
}

bool detect(AdapterKind adapter, int* driver, int* mode) {
    struct Detected {
        AdapterKind adapter;
        int driver, mode;
    };
    static const Detected table[] = {
        {AdapterKind::cga, CGA, CGAHI},
        {AdapterKind::mcga, MCGA, MCGAHI},
        {AdapterKind::ega, EGA, EGAHI},
        {AdapterKind::ega64, EGA64, EGA64HI},
        {AdapterKind::egamono, EGAMONO, EGAMONOHI},
        {AdapterKind::hercules, HERCMONO, HERCMONOHI},
        {AdapterKind::att, ATT400, ATT400HI},
        {AdapterKind::vga, VGA, VGAHI},
    };
    // Both outputs are written only on a match. An adapter without a row leaves them as they were.
    for (const Detected& d : table)
        if (d.adapter == adapter) {
            *driver = d.driver;
            *mode = d.mode;
            return true;
        }
    return false;
}

void load_colour_set(pc::Display& display, int colour_set) {
    if (colour_set < 0 || colour_set > 3)
        return;
    // The same colours take two routes. For set 1, adapters with palette registers get 0x00, 0x13,
    // 0x15 and 0x17 in registers 0 to 3, one for each value of a two-bit pixel; the others get the
    // single byte 0x30 on the colour select port.
    if (display.has_palette_registers()) {
        for (int r = 0; r < 4; ++r)
            display.set_palette_register(r, colour_set_registers[colour_set][r]);
    } else {
        display.port_out(0x3D9, colour_selects[colour_set]);
    }
}

} // namespace bgi
