// The player's small drawing routines, shared by every screen, all in the
// current display mode; and the beep.
#pragma once

#include <string_view>

namespace player {

// Text centred across the screen at y (halves rounded down).
void draw_centred(int y, std::string_view text);
// Text at (x, y) in the current colour.
void draw_text(int x, int y, std::string_view text);
int text_width(std::string_view text);

// Left edge of a highlight bar whose width field is w.
int bar_left(int w);
bool in_range(int v, int lo, int hi);

// Tone for 7/8 of the duration, then 1/8 silence.
void beep(unsigned frequency, unsigned duration);

// Rectangle filled with colour 0; the kernel's viewport is left as it was.
void clear_area(int x1, int y1, int x2, int y2);
// Three rectangles inset by 1, 2, 3 in max_colour, max_colour - 1, max_colour - 2.
void draw_frame(int x1, int y1, int x2, int y2);
// A horizontal line from x1 to x2 in the colour for every y from y1 to y2.
void fill_lines(int x1, int y1, int x2, int y2, int colour);
// The two lines at y 170 and 180 saying how to move and select.
void draw_help_lines(int colour);

// The highlight bar: filled once, 10 rows high; callers set the width field
// (width - 1) and draw it with exclusive-or.
void init_highlight_bar();
void set_bar_width(int width_field);
void draw_bar(int x, int y);

} // namespace player
