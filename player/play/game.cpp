/*
 * Runs one puzzle from the chosen file name to the result box. solve_puzzle loads the picture,
 * takes over the screen size of the mode now open, has the board cut and played, shows the result
 * and goes back to the standard mode. A DOS error is reported and ends it early, while a picture
 * that could not be shown is told by `display_mode` being -1 and still gets a box. `move_count`
 * outlives the call and decides whether the next game resumes.
 */
#include "player/play/game.h"

#include "platform/graphics/graphics.h"
#include "player/pictures/ilbm_reader.h"
#include "player/pictures/screen_loader.h"
#include "player/play/board.h"
#include "player/play/play_loop.h"
#include "player/shell/display_setup.h"
#include "player/shell/drawing.h"
#include "player/shell/failure.h"
#include "player/shell/globals.h"
#include "player/shell/input.h"
#include "player/shell/pointer_shapes.h"

namespace player {

namespace {

const char* const press_text = "Press any button or key.";

struct Note {
    unsigned frequency, duration;
};
const Note fanfare[] = {{698, 400}, {523, 400}, {698, 400}, {523, 400},
                        {698, 600}, {880, 200}, {1046, 600}};

// Lower-case match anywhere in the path; every other name goes to the screen picture loader.
bool is_iff_name(const std::string& name) {
    return name.find(".lbm") != std::string::npos || name.find(".iff") != std::string::npos;
}

void no_picture_selected() {
    draw_frame(0, 100, screen_width, 138);
    bgi::setcolor(3);
    draw_centred(110, "No picture file has been selected");
    draw_centred(120, press_text);
    wait_key_or_button();
}

// A reader that failed may have left the display in another mode; the
// failure box and the menu need the standard one.
void back_from_failed_load(std::int16_t old_max_colour) {
    // `screen_width` and `screen_height` still describe the standard mode here, as solve_puzzle
    // changes them only after a load without error. If the kernel agrees with them, putting the
    // globals back is enough, since the ILBM reader may have set `display_mode` to -1 without
    // changing the mode.
    const bool standard_shown = bgi::getmaxx() + 1 == screen_width &&
                                bgi::getmaxy() + 1 == screen_height &&
                                bgi::getmaxcolor() == old_max_colour;
    if (standard_shown) {
        display_driver = static_cast<std::int16_t>(standard_driver());
        display_mode = static_cast<std::int16_t>(standard_mode());
        max_colour = old_max_colour;
    } else {
        open_standard_display_mode();
    }
}

std::uint16_t load_picture() {
    if (is_iff_name(picture_name))
        return load_iff_picture(picture_name, detected_adapter, display_driver, display_mode,
                                max_colour);
    return load_screen_picture(picture_name, detected_adapter, ega_or_vga);
}

} // namespace

std::string move_text(std::int16_t moves) {
    return std::to_string(moves) + (moves == 1 ? " move." : " moves.");
}

void solve_puzzle() {
    if (picture_name.empty()) {
        no_picture_selected();
        return;
    }
    hide_pointer_in_use();
    const std::int16_t old_max_colour = max_colour;
    const std::uint16_t error = load_picture();
    if (error != 0) {
        back_from_failed_load(old_max_colour);
        show_pointer_in_use();
        report_failure({error, picture_name});
        key_event = {};
        return;
    }

    // Only the ILBM reader sets -1; after load_screen_picture the mode is unchanged.
    const bool shown = display_mode != -1;
    bool finished = false;
    std::string moves;
    if (shown) {
        screen_width = static_cast<std::int16_t>(bgi::getmaxx() + 1);
        screen_height = static_cast<std::int16_t>(bgi::getmaxy() + 1);
        // Cuts from the screen, so the pointer has to be hidden still and nothing may be drawn
        // over the picture before this.
        set_up_board();
        wait_key_or_button();
        finished = play_puzzle();
        moves = move_text(move_count);
        hide_pointer_in_use();
    } else {
        bgi::cleardevice();
    }

    std::vector<std::string> lines;
    if (!shown) {
        lines = {"Couldn't load", "chosen picture"};
    } else if (finished) {
        lines = {"Finished!!!", "In " + moves};
        // The next game deals afresh. `moves` already holds the text, so the box shows the true
        // count. An unfinished game keeps its count, and with it the arrangement.
        move_count = 0;
    } else {
        lines = {"Unfinished", "After " + moves};
    }
    // Whatever sound_on says, unless the game was given up.
    const bool fanfare_due = shown && last_key != key_esc;
    show_message_box(lines, [&] {
        if (fanfare_due)
            for (const Note& note : fanfare)
                beep(note.frequency, note.duration);
    });

    if (!shown) {
        // The display never left the standard mode, so only the -1 has to be undone.
        display_mode = static_cast<std::int16_t>(standard_mode());
    } else {
        open_standard_display_mode();
        release_board();
    }
    if (mouse_in_use) {
        set_pointer(arrow_pointer);
        show_pointer();
    }
    key_event = {};
}

} // namespace player
