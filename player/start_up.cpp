#include "player/start_up.h"

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/pc.h"
#include "player/main_menu.h"
#include "player/shell/display_setup.h"
#include "player/shell/failure.h"
#include "player/shell/globals.h"
#include "player/shell/random.h"

namespace player {

namespace {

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

void run_player() {
    reset_globals();
    seed_random(pc::dos_get_time());
    mouse_present = mouse_driver_present();
    if (!open_display()) {
        graphics_error();
        return;
    }
    line_height = static_cast<std::int16_t>(bgi::textheight("j"));
    bgi::cleardevice();

    std::uint16_t error = 0;
    pc::dos::get_current_directory(0, start_directory, error);

    main_menu();

    if (!pc::dos::change_directory("\\" + start_directory, error))
        runtime_error(error, Place::restore_directory);
    bgi::closegraph();
}

} // namespace player
