#include "player/shell/start_up.h"

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/pc.h"
#include "player/shell/failure.h"
#include "player/shell/globals.h"
#include "player/shell/main_menu.h"
#include "player/shell/random.h"

namespace player {

namespace {

constexpr int hercules_adapter = bgi::HERCMONO;

// The three lines for a display the player cannot use, one key, and the end.
void graphics_error() {
    pc::text_write_line("Graphics error!");
    pc::text_write_line("Tessellon does not recognize your graphics board.");
    pc::text_write_line("Press any key to return.");
    pc::bios_wait_key();
}

// A driver is present when the int 33h vector is set and does not point at
// a bare IRET.
bool mouse_driver_present() {
    const pc::FarPointer vector = pc::get_interrupt_vector(0x33);
    return !vector.is_null() && pc::read_far_byte(vector) != 0xCF;
}

} // namespace

void register_drivers() {
    const bgi::BuiltinDriver drivers[] = {bgi::BuiltinDriver::cga, bgi::BuiltinDriver::att,
                                          bgi::BuiltinDriver::egavga, bgi::BuiltinDriver::herc};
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
    display_driver = static_cast<std::int16_t>(driver);
    display_mode = static_cast<std::int16_t>(mode);
    bgi::initgraph(&driver, &mode, "");
    const bool opened = bgi::graphresult() == bgi::grOk;
    screen_width = static_cast<std::int16_t>(bgi::getmaxx() + 1);
    screen_height = static_cast<std::int16_t>(bgi::getmaxy() + 1);
    max_colour = static_cast<std::int16_t>(bgi::getmaxcolor());
    return opened;
}

void run_player() {
    reset_globals();
    register_drivers();
    seed_random(pc::dos_get_time());
    move_count = 0;
    sound_on = true;
    mouse_present = mouse_driver_present();
    mouse_in_use = false;

    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    if (bgi::graphresult() != bgi::grOk) {
        graphics_error();
        return;
    }
    detected_adapter = static_cast<std::int16_t>(driver);
    ega_or_vga = driver == bgi::EGA || driver == bgi::VGA;

    // An adapter that detects but cannot show the standard mode (an EGA
    // with a monochrome monitor) gets the same answer as an unknown one
    // rather than a menu nobody can see.
    if (!open_standard_display_mode()) {
        bgi::closegraph();
        graphics_error();
        return;
    }
    line_height = static_cast<std::int16_t>(bgi::textheight("j"));
    picture_name.clear();
    piece_count = 16;
    columns = 4;
    rows = 4;
    bgi::cleardevice();

    std::uint16_t error = 0;
    pc::dos::get_current_directory(0, start_directory, error);

    main_menu();

    if (!pc::dos::change_directory("\\" + start_directory, error))
        runtime_error(error, Place::restore_directory);
    bgi::closegraph();
}

} // namespace player
