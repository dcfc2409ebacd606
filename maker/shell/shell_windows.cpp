// The shell's own windows: title, About, the three Help pages and Quit.
// The help pages are laid out for the character wrap of help_window (37
// text columns): runs of spaces push words to the next row, and words that
// run together at a row's end are split there by the wrap.
#include "maker/shell/screen.h"
#include "maker/shell/shapes.h"
#include "maker/shell/shell.h"
#include "maker/shell/windows.h"

namespace maker {

namespace {

// Holds the shell's own windows as constant data: texts with line breaks and colour codes built
// in, button records, and the window records that give each its place and size. run_dialog lays
// the text out in the cells that a record's width and height allow, then adds the buttons and
// calls the decoration, if there is one. Text, size and decoration are fitted to one another by
// hand, so a change to one must be checked against the others.
#define NL MAKER_NEW_LINE

// clang-format off
const char title_text[] =
    NL "     The Tessforge"
    NL "   from the Tessellon project"
    NL NL MAKER_COLOUR_1 "    Create puzzles in minutes"
    NL "    from Print Shop graphics!"
    NL NL NL MAKER_COLOUR_2 "           Press Enter";

const char about_text[] =
    MAKER_COLOUR_2 "     Tessforge v1.00"
    NL MAKER_COLOUR_1 "   The puzzle picture maker"
    NL NL MAKER_COLOUR_0 "  Part of the Tessellon project:"
    NL "  a picture-puzzle game and this"
    NL "  maker for the 4-colour screen.";

// "savedin" is not a slip: "When you save your puzzle it is saved" is exactly 37 characters, so
// "in" starts the next row. Any edit shifts the later breaks up to the next NL.
const char help_page_1[] =
    MAKER_COLOUR_2 "     HELP for Tessforge"
    NL NL MAKER_COLOUR_1 "INPUT:"
    NL NL MAKER_COLOUR_0
    "You can use either the keyboard or a mouse for control. If you're using   keyboard, the arrows "
    "move around and ENTER selects the highlighted choice."
    NL NL MAKER_COLOUR_1 "PUZZLES:"
    NL NL MAKER_COLOUR_0
    "When you save your puzzle it is savedin Daubworkshop format (an unpacked  screen image). When "
    "loading puzzles, you can pick from .DAB,.DAX,.PAK and .RLB formats. Daubworkshop is .DAB.";

// The row ending in "(.PNM & .POG)." is exactly full. The wrap waits for another character, so the
// first NL after it moves down one row, not two.
const char help_page_2[] =
    MAKER_COLOUR_1 "LOAD PRINT SHOP IMAGES:"
    NL NL MAKER_COLOUR_0
    "You get to select which Print Shop   image file you want to load. Only theoriginal Print Shop "
    "graphics are sup-ported (.NAM and .DAT) as well as    those originals that have been portedover "
    "to the new format (.PNM & .POG)."
    NL NL "After loading, you get to select"
    NL "which image you want to drop onto thepuzzle screen (which is black when"
    NL "this program is started). You then"
    NL "get to select which size and color"
    NL "the graphic should be before placing it on your puzzle.";

// The longest page: it ends on row 18, while the buttons stand on row 21.
const char help_page_3[] =
    MAKER_COLOUR_1 "CLEAR PUZZLE:"
    NL NL MAKER_COLOUR_0
    "This lets you select a background    pattern for your puzzle so you will  have some kind of "
    "backdrop when you  place your images on the puzzle."
    NL NL MAKER_COLOUR_1 "THAT'S ALL FOLKS!"
    NL NL MAKER_COLOUR_0
    "This program's interface was designedfor ease of use and speed. When you  open up a menu, you "
    "will see which   key is associated with that function.You can type this key instead of"
    NL "opening and selecting the menu item. Other than that, we hope you enjoy"
    NL "this program. Do some great puzzles!";

const char quit_text[] = " Are you sure you" NL "   want to " MAKER_COLOUR_1 "Quit?";
// clang-format on

#undef NL

// quit_command ends the program on 0 alone. 1 is also what run_dialog returns when it cannot draw
// the window, so that case counts as No.
const ButtonRecord quit_buttons[] = {
    {.column = 2, .row = 4, .width = 5, .height = 1, .text = " Yes", .value = 0, .framed = 1},
    {.column = 12, .row = 4, .width = 4, .height = 1, .text = " No", .value = 1, .framed = 1},
};

} // namespace

// In reading order: help_command shows them by index and stops at the first Cancel.
const char* const help_pages[3] = {help_page_1, help_page_2, help_page_3};

const WindowRecord title_window = {
    .x = 5, .y = 40, .width = 35, .height = 12, .text = title_text, .decoration = logo_decoration};
const WindowRecord about_window = {.x = 5,
                                   .y = 40,
                                   .width = 35,
                                   .height = 12,
                                   .text = about_text,
                                   .decoration = logo_decoration,
                                   .button_count = ok_buttons};
// Starts at column 1 with its right limit at 38, which gives the 37 columns the pages are spaced
// for. help_command works on a copy, changing the text for each page and the buttons for the last.
const WindowRecord help_window = {.x = 1,
                                  .y = 15,
                                  .width = 39,
                                  .height = 22,
                                  .text = help_page_1,
                                  .button_count = ok_cancel_buttons};
const WindowRecord quit_window = {.x = 20,
                                  .y = 70,
                                  .width = 20,
                                  .height = 6,
                                  .text = quit_text,
                                  .button_count = 2,
                                  .buttons = quit_buttons};

// The two framed pictures, placed by the title window's position whichever
// window they decorate.
void logo_decoration(const WindowRecord&) {
    const std::uint16_t y = static_cast<std::uint16_t>(title_window.y + 62);
    // The window is 70 bytes wide and each picture 8, so offsets 8 and 54 leave 8 bytes free at
    // either side. "Press Enter" and the OK button fit in the gap between them.
    draw_shape(static_cast<std::uint16_t>(title_window.x + 8), y, logo_picture);
    draw_shape(static_cast<std::uint16_t>(title_window.x + 54), y, logo_picture + 1);
}

} // namespace maker
