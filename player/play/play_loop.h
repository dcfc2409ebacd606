// The puzzle screen: swap mode and block mode over the dealt board.
#pragma once

namespace player {

// Runs until the picture is whole (returns true) or the user gives up with
// Esc or the right button (last_key is then 27).  The board must be set up;
// move_count counts on from what it holds.
bool play_puzzle();

// Moves the pieces of the selected cells so that the block's first cell
// lands on `cursor`; refused with two falling beeps when the block's last
// cell would pass the end of the board.
void block_move(int cursor);

} // namespace player
