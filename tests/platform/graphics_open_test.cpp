// Opening and closing the kernel: detection, drivers, modes, colour sets.
#include "tests/platform/graphics_fixture.h"

namespace pc {
namespace {

// What detection should yield for one adapter. When result is an error, the fields after it are
// not read.
struct DetectCase {
    AdapterKind adapter;
    int result, driver, mode, max_x, max_y, max_colour;
};

TEST_F(GraphicsTest, DetectionGivesTheAdapterCodeAndItsBestMode) {
    const DetectCase cases[] = {
        {AdapterKind::cga, bgi::grOk, bgi::CGA, bgi::CGAHI, 639, 199, 1},
        {AdapterKind::mcga, bgi::grOk, bgi::MCGA, bgi::MCGAHI, 639, 479, 1},
        {AdapterKind::ega, bgi::grOk, bgi::EGA, bgi::EGAHI, 639, 349, 15},
        {AdapterKind::ega64, bgi::grOk, bgi::EGA64, bgi::EGA64HI, 639, 349, 3},
        {AdapterKind::egamono, bgi::grOk, bgi::EGAMONO, bgi::EGAMONOHI, 639, 349, 1},
        {AdapterKind::hercules, bgi::grOk, bgi::HERCMONO, bgi::HERCMONOHI, 719, 347, 1},
        {AdapterKind::att, bgi::grOk, bgi::ATT400, bgi::ATT400HI, 639, 399, 1},
        {AdapterKind::vga, bgi::grOk, bgi::VGA, bgi::VGAHI, 639, 479, 15},
        {AdapterKind::mono, bgi::grNotDetected, 0, 0, 0, 0, 0},
        {AdapterKind::ibm8514, bgi::grNotDetected, 0, 0, 0, 0, 0},
        {AdapterKind::pc3270, bgi::grNotDetected, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        fit(c.adapter);
        // The host outlives each refitted machine and keeps its trace, so earlier lines must go
        // before events[0] can stand for this open.
        host_.events.clear();
        // DETECT asks initgraph to choose; it writes the chosen driver and mode back through these
        // two variables.
        int driver = bgi::DETECT, mode = 0;
        bgi::initgraph(&driver, &mode, "");
        int adapter = static_cast<int>(c.adapter);
        // Reading the result also clears it, so the value can be checked only once, and the second
        // call must find grOk.
        EXPECT_EQ(bgi::graphresult(), c.result) << adapter;
        EXPECT_EQ(bgi::graphresult(), bgi::grOk) << "graphresult resets";
        if (c.result != bgi::grOk) {
            // A failed open puts the error code in the driver variable, leaves the screen in text
            // mode and traces nothing.
            EXPECT_EQ(driver, c.result) << adapter;
            EXPECT_TRUE(display().text_mode()) << adapter;
            EXPECT_TRUE(host_.events.empty()) << adapter;
            continue;
        }
        EXPECT_EQ(driver, c.driver) << adapter;
        EXPECT_EQ(mode, c.mode) << adapter;
        EXPECT_EQ(bgi::getmaxx(), c.max_x) << adapter;
        EXPECT_EQ(bgi::getmaxy(), c.max_y) << adapter;
        EXPECT_EQ(bgi::getmaxcolor(), c.max_colour) << adapter;
        EXPECT_EQ(bgi::getcolor(), c.max_colour) << adapter;
        ASSERT_FALSE(host_.events.empty());
        // The first trace line carries the driver and mode numbers, such as "mode 1 1" for CGA in
        // CGAC1.
        EXPECT_EQ(host_.events[0],
                  "mode " + std::to_string(c.driver) + " " + std::to_string(c.mode));
        bgi::closegraph();
        EXPECT_TRUE(display().text_mode());
        // Closing goes back to a text mode that suits the adapter: 7 on the two monochrome ones
        // named here, 3 on the others.
        bool mono = c.adapter == AdapterKind::hercules || c.adapter == AdapterKind::egamono;
        EXPECT_EQ(display().mode().bios_mode, mono ? 7 : 3) << adapter;
    }
}

// An open that must fail, with the code expected both from graphresult and in the driver variable.
struct RefusalCase {
    AdapterKind adapter;
    int driver, mode, result;
};

// The codes tell the causes apart: a mode the driver or its memory cannot give, a driver the
// adapter cannot run, a driver that fits but is not registered, and a number that is no driver at
// all.
TEST_F(GraphicsTest, RefusedOpensReportTheErrorAndChangeNothing) {
    const RefusalCase cases[] = {
        {AdapterKind::cga, bgi::CGA, 5, bgi::grInvalidMode},
        {AdapterKind::cga, bgi::CGA, -1, bgi::grInvalidMode},
        {AdapterKind::ega64, bgi::EGA, bgi::EGAHI, bgi::grInvalidMode}, // 16 colours need 128 KB
        {AdapterKind::vga, bgi::EGAMONO, bgi::EGAMONOHI, bgi::grNotDetected},
        {AdapterKind::ega, bgi::VGA, bgi::VGAHI, bgi::grNotDetected},
        {AdapterKind::cga, bgi::ATT400, bgi::ATT400HI, bgi::grNotDetected},
        {AdapterKind::hercules, bgi::CGA, bgi::CGAC1, bgi::grNotDetected},
        {AdapterKind::ibm8514, bgi::IBM8514, 0, bgi::grFileNotFound},
        {AdapterKind::vga, 11, 0, bgi::grInvalidDriver},
        {AdapterKind::vga, -3, 0, bgi::grInvalidDriver},
    };
    for (const auto& c : cases) {
        fit(c.adapter);
        host_.events.clear();
        // Copies, because initgraph overwrites the driver with the error code and the table is
        // const.
        int driver = c.driver, mode = c.mode;
        bgi::initgraph(&driver, &mode, "");
        EXPECT_EQ(bgi::graphresult(), c.result) << c.driver << "/" << c.mode;
        EXPECT_EQ(driver, c.result);
        EXPECT_TRUE(display().text_mode());
        EXPECT_TRUE(host_.events.empty());
    }
    // An open kernel stays as it was, picture and all.
    open(AdapterKind::vga, bgi::VGA, bgi::VGAHI);
    bgi::putpixel(7, 7, 9);
    int driver = bgi::CGA, mode = 5;
    // The request must be judged before the old mode is touched: the screen stays in mode 0x12,
    // the pixel keeps colour 9 and the highest colour is still 15.
    bgi::initgraph(&driver, &mode, "");
    EXPECT_EQ(bgi::graphresult(), bgi::grInvalidMode);
    EXPECT_EQ(display().mode().bios_mode, 0x12);
    EXPECT_EQ(bgi::getpixel(7, 7), 9);
    EXPECT_EQ(bgi::getmaxcolor(), 15);
}

TEST_F(GraphicsTest, AnUnregisteredDriverIsAMissingFile) {
    fit(AdapterKind::cga);
    // Fitting registered all four drivers; the reset drops them while the machine stays installed.
    // Detection then finds the CGA, but only the ATT driver is there to load.
    bgi::reset_graphics_kernel();
    bgi::registerbgidriver(bgi::BuiltinDriver::att);
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    EXPECT_EQ(bgi::graphresult(), bgi::grFileNotFound);
    EXPECT_TRUE(display().text_mode());
    EXPECT_GE(bgi::registerbgidriver(bgi::BuiltinDriver::cga), 0);
    // The failed open left its error code here, so the request must be set again. No reset is
    // needed between the two tries.
    driver = bgi::DETECT;
    bgi::initgraph(&driver, &mode, "");
    EXPECT_EQ(bgi::graphresult(), bgi::grOk);
    // A driver value outside the known ones gets a negative return, where a successful
    // registration gives zero or more.
    EXPECT_LT(bgi::registerbgidriver(static_cast<bgi::BuiltinDriver>(7)), 0);
}

// C0-C3 show the same four colours whichever adapter draws them.
TEST_F(GraphicsTest, ColourSetsLookTheSameOnEveryAdapter) {
    // Indexed by colour set, then colour number, as 0xRRGGBB. C2 and C3 are the darker forms of C0
    // and C1, with 0xAA5500, a brown, in place of a dark yellow.
    const std::uint32_t sets[4][4] = {
        {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55},
        {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF},
        {0x000000, 0x00AA00, 0xAA0000, 0xAA5500},
        {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA},
    };
    // The driver used to reach the four-colour modes on an adapter: MCGA and ATT have their own,
    // while the EGA and VGA adapters go through the CGA driver.
    struct Fit {
        AdapterKind adapter;
        int driver;
    };
    const Fit fits[] = {{AdapterKind::cga, bgi::CGA},    {AdapterKind::mcga, bgi::MCGA},
                        {AdapterKind::att, bgi::ATT400}, {AdapterKind::ega, bgi::CGA},
                        {AdapterKind::ega64, bgi::CGA},  {AdapterKind::vga, bgi::CGA}};
    for (const auto& f : fits)
        for (int set = 0; set < 4; ++set) {
            // The set number doubles as the mode number, so C0 to C3 must stay modes 0 to 3 in
            // each of these drivers.
            open(f.adapter, f.driver, set);
            EXPECT_EQ(display().mode().bios_mode, 4);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(display().rgb_of(c), sets[set][c])
                    << "adapter " << static_cast<int>(f.adapter) << " C" << set << " colour " << c;
        }
}

TEST_F(GraphicsTest, StandardModeOnVgaIsTracedWithItsPalette) {
    // Opens the adapter's best mode and closes it, so the traced open below starts on a machine
    // that has already been in another graphics mode.
    open(AdapterKind::vga, bgi::DETECT, 0);
    bgi::closegraph();
    host_.events.clear();
    int driver = bgi::CGA, mode = bgi::CGAC1;
    bgi::initgraph(&driver, &mode, "");
    // The whole trace is compared, so the mode line must come first, the four palette entries must
    // follow in order, and nothing may be added.
    EXPECT_EQ(host_.events,
              (std::vector<std::string>{"mode 1 1", "palette 0 0x00", "palette 1 0x13",
                                        "palette 2 0x15", "palette 3 0x17"}));
    // On a CGA the colour select does it, and no palette is traced.
    open(AdapterKind::cga, bgi::CGA, bgi::CGAC1);
    // The trace still holds the lines of the VGA open, so the last line is the one to look at: a
    // palette line after the mode would show up here.
    EXPECT_EQ(host_.events.back(), "mode 1 1");
    EXPECT_EQ(display().colour_select(), 0x30);
}

TEST_F(GraphicsTest, ClosedKernelRefusesToDraw) {
    // Fits a machine without opening a mode, so the drivers are registered but the kernel is
    // closed.
    fit(AdapterKind::vga);
    bgi::putpixel(0, 0, 1);
    EXPECT_EQ(bgi::graphresult(), bgi::grNoInitGraph);
    bgi::line(0, 0, 5, 5);
    // The check above cleared the error, so this one must come from line itself.
    EXPECT_EQ(bgi::graphresult(), bgi::grNoInitGraph);
    // Queries on a closed kernel answer 0, so a buffer sized from imagesize would be empty.
    EXPECT_EQ(bgi::imagesize(0, 0, 3, 3), 0u);
    EXPECT_EQ(bgi::getmaxx(), 0);
    bgi::closegraph(); // harmless
    EXPECT_TRUE(display().text_mode());
    int driver = bgi::VGA;
    // A null mode pointer is reported as grError even though the driver and the adapter match.
    bgi::initgraph(&driver, nullptr, "");
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
}

} // namespace
} // namespace pc
