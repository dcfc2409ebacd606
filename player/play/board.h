// The puzzle board: the grid of cells over the picture on the screen, the
// piece images cut from it (identical looks share one image), the deal and
// the drawing of cells.  The arrays are the player's globals.
#pragma once

#include <cstdint>

namespace player {

// row * columns + column, modulo 256; results past the board give the last cell.
int cell_index(int column, int row);

// cell_width, cell_height from the screen size and the grid.
void size_cells();
void place_cells();
// piece_image_size for one cell, less one byte a row where the kernel's
// four-colour size counts a byte the pixels never fill.
void size_piece_images();
// Fills `solution`, the image buffers and `image_count` from the screen.
void cut_pieces();
// Sattolo's shuffle of `solution` into `arrangement`: one cycle over all cells.
void scramble();

void draw_cell(int cell);
void draw_arrangement();
void draw_solution();
bool is_solved();

// True when `arrangement` holds exactly the image numbers of `solution`
// (a permutation of it), so it can be played on the pieces just cut.
bool arrangement_fits();

// Sizes, allocates and cuts; deals when move_count is 0, or when a resumed
// arrangement does not fit the pieces now cut (then move_count starts at 0,
// as for a new game).
void set_up_board();
// Releases the piece images.
void release_board();

// Bytes the kernel needs for an image of one cell (the allocation size).
unsigned cell_image_bytes();

} // namespace player
