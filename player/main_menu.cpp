/*
 * Draws the main menu and turns keys, hovering and clicks into one current item, which it runs on
 * Enter. Mouse clicks and Esc are rewritten as an Enter key, so there is a single path for
 * starting an item or leaving. The loop keeps the current item apart from the one highlighted on
 * the screen and redraws only when they differ, while a finished item or a change of input device
 * redraws the whole menu.
 */
#include "player/main_menu.h"

#include <array>

#include "platform/graphics/graphics.h"
#include "player/play/game.h"
#include "player/play/saved_puzzle.h"
#include "player/play/size_dialog.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "player/shell/input.h"
#include "player/shell/pointer_shapes.h"

namespace player {

namespace {

constexpr int item_count = 6;
constexpr int exit_item = 6;
// Item numbers start at 1; the empty first text lets them index the array directly.
const std::array<const char*, item_count + 1> item_texts = {
    "",
    "Set Puzzle Sizes",
    "Choose Screen Picture",
    "Solve Puzzle",
    "Save Unfinished Puzzle",
    "Load Unfinished Puzzle",
    "Exit",
};

int item_y(int item) {
    return 30 + 10 * item;
}
int item_width(int item) {
    return text_width(item_texts[item]);
}

void draw_item_bar(int item) {
    const int w = item_width(item) + 8;
    set_bar_width(w);
    draw_bar(bar_left(w), item_y(item) - 1);
}

void draw_menu(int current) {
    hide_pointer_in_use();
    bgi::cleardevice();
    bgi::setcolor(1);
    draw_centred(15, "Tessellon");
    for (int item = 1; item <= item_count; ++item) {
        bgi::setcolor(item == current ? 1 : 3);
        draw_centred(item_y(item), item_texts[item]);
        if (item == current)
            draw_item_bar(item);
    }
    // In the colour the last item left set.
    draw_centred(145, "Press <S> to turn sound On/Off");
    draw_help_lines(3);
    if (mouse_in_use)
        draw_centred(190, "Press <K> to use keyboard.");
    else if (mouse_present)
        draw_centred(190, "Press <M> to use mouse.");
    show_pointer_in_use();
}

// Hovering over an item's text makes it current.
void hover(int& current) {
    // Items 1 to 6 stand at y 40 to 90, ten apart. A pointer at y 52 gives 23 / 10, item 2; one at
    // y 105 passes this test but gives 7, which the item check below rejects.
    if (!in_range(mouse_y, 40, 120))
        return;
    const int item = (mouse_y - 29) / 10;
    if (item < 1 || item > item_count)
        return;
    const int left = screen_width / 2 - item_width(item) / 2;
    if (in_range(mouse_x, left, left + item_width(item)))
        current = item;
}

void run_item(int item) {
    switch (item) {
    case 1:
        size_dialog(piece_count, columns, rows);
        break;
    case 2:
        choose_picture();
        break;
    case 3:
        solve_puzzle();
        break;
    case 4:
        save_puzzle();
        break;
    case 5:
        load_puzzle();
        break;
    // Exit does not come here, since main_menu leaves its loop before calling.
    default:
        break;
    }
}

void move_highlight(int old_item, int new_item) {
    // On this adapter the bar alone marks the item, and the texts are not recoloured.
    const bool two_colours = detected_adapter == bgi::HERCMONO;
    hide_pointer_in_use();
    draw_item_bar(old_item);
    if (!two_colours) {
        bgi::setcolor(3);
        draw_centred(item_y(old_item), item_texts[old_item]);
    }
    draw_item_bar(new_item);
    if (!two_colours) {
        bgi::setcolor(2);
        // Comes after the bar, so the text lies on top of it in its new colour.
        draw_centred(item_y(new_item), item_texts[new_item]);
    }
    show_pointer_in_use();
}

} // namespace

void main_menu() {
    int current = 1, highlighted = 1;
    init_highlight_bar();
    draw_menu(current);
    for (;;) {
        read_key();
        if (mouse_in_use) {
            poll_mouse();
            hover(current);
            if (mouse_buttons & 1) {
                wait_button_release();
                // Made before the key tests below, so the click runs the hovered item in this same
                // turn.
                make_key(key_enter);
            }
        }
        if (key_event.kind == extended_key) {
            last_key = key_event.scan;
            if (key_event.scan == scan_up)
                --current;
            else if (key_event.scan == scan_down)
                ++current;
        } else if (key_event.kind == character_key) {
            const std::uint8_t c = upper_case(key_event.character);
            if (c == 'S') {
                sound_on = !sound_on;
            } else if (c == 'K' && mouse_present && mouse_in_use) {
                // Set before the redraw, because draw_menu picks its mouse or keyboard hint by it.
                mouse_in_use = false;
                draw_menu(current);
                hide_pointer();
            } else if (c == 'M' && mouse_present && !mouse_in_use) {
                mouse_in_use = true;
                draw_menu(current);
                set_pointer(arrow_pointer);
                show_pointer();
            } else if (c == key_esc) {
                current = exit_item;
                make_key(key_enter);
            }
            // Stands after the letter tests so that the Enter made from Esc is seen at once.
            if (key_is(key_enter)) {
                if (current == exit_item)
                    break;
                run_item(current);
                draw_menu(current);
                // draw_menu has already put the bar on the current item. Hovering may have changed
                // it in this turn, and without this line move_highlight would draw both bars once
                // more.
                highlighted = current;
            }
        }
        // Up from item 1 goes to Exit, and Down from Exit goes to item 1.
        if (current < 1)
            current = item_count;
        else if (current > item_count)
            current = 1;
        if (current != highlighted) {
            move_highlight(highlighted, current);
            highlighted = current;
        }
    }
    bgi::setcolor(3);
}

} // namespace player
