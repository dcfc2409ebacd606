/*
 * Finds the graphics adapter and then reopens the display in one standard mode, Hercules or
 * four-colour CGA. open_display must run first, because the choice of mode rests on the
 * detected_adapter it stores.
 */
#include "player/shell/display_setup.h"

#include "platform/graphics/graphics.h"
#include "platform/pc.h"
#include "player/shell/globals.h"

namespace player {

namespace {

constexpr int hercules_adapter = bgi::HERCMONO;

} // namespace

void register_drivers() {
    const bgi::BuiltinDriver drivers[] = {bgi::BuiltinDriver::cga, bgi::BuiltinDriver::att,
                                          bgi::BuiltinDriver::egavga, bgi::BuiltinDriver::herc};
    // A driver that fails to register is only reported; the others are still tried.
    for (bgi::BuiltinDriver driver : drivers)
        if (bgi::registerbgidriver(driver) < 0)
            pc::text_write_line("ERROR");
}

int standard_driver() {
    return detected_adapter == hercules_adapter ? bgi::HERCMONO : bgi::CGA;
}

int standard_mode() {
    return detected_adapter == hercules_adapter ? bgi::HERCMONOHI : bgi::CGAC1;
}

bool open_standard_display_mode() {
    bgi::closegraph();
    int driver = standard_driver(), mode = standard_mode();
    // Stored before initgraph, which receives both variables by address and may change them.
    display_driver = static_cast<std::int16_t>(driver);
    display_mode = static_cast<std::int16_t>(mode);
    bgi::initgraph(&driver, &mode, "");
    // graphresult clears the error as it is read, so the answer is kept in a variable.
    const bool opened = bgi::graphresult() == bgi::grOk;
    screen_width = static_cast<std::int16_t>(bgi::getmaxx() + 1);
    screen_height = static_cast<std::int16_t>(bgi::getmaxy() + 1);
    max_colour = static_cast<std::int16_t>(bgi::getmaxcolor());
    return opened;
}

bool open_display() {
    register_drivers();
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    if (bgi::graphresult() != bgi::grOk)
        return false;
    // After DETECT, initgraph has replaced driver with the adapter it found. It must be saved
    // before the standard mode is opened, which reads it.
    detected_adapter = static_cast<std::int16_t>(driver);
    ega_or_vga = driver == bgi::EGA || driver == bgi::VGA;

    // An adapter that detects but cannot show the standard mode (an EGA
    // with a monochrome monitor) gets the same answer as an unknown one
    // rather than a menu nobody can see.
    if (!open_standard_display_mode()) {
        bgi::closegraph();
        return false;
    }
    return true;
}

} // namespace player
