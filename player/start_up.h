// The player's entry: start-up, the main menu, shut-down.
#pragma once

namespace player {

// The DOS program: runs until Exit (or the graphics error path).
void run_player();

} // namespace player
