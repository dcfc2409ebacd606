// "Solve Puzzle": the chosen picture on the screen, the view of the whole
// picture, the play loop, the result box and the fanfare.
#pragma once

#include <cstdint>
#include <string>

namespace player {

// The decimal move count followed by " move." for 1, " moves." otherwise.
std::string move_text(std::int16_t moves);

void solve_puzzle();

} // namespace player
