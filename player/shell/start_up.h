// The player's entry: start-up, the main menu, shut-down.
#pragma once

namespace player {

// The DOS program: runs until Exit (or the graphics error path).
void run_player();

// Registers the four built-in display drivers (CGA, AT&T, EGA/VGA,
// Hercules); "ERROR" on the text screen for each refused.
void register_drivers();

// Closes the kernel if open, opens the standard display mode for the
// detected adapter (Hercules 720 x 348, every other CGA 320 x 200 four
// colours) and reads the screen size and highest colour.  False when the
// kernel refused the mode.
bool open_standard_display_mode();

// The standard mode's driver and mode numbers for the detected adapter.
int standard_driver();
int standard_mode();

} // namespace player
