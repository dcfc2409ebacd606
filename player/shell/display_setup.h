// Opening the display the way the player's start-up does: its built-in
// drivers, detection, the standard mode.  Shared by start-up, the game
// (which reopens the standard mode after a picture) and the toolkit.
#pragma once

namespace player {

// Registers the drivers, detects the adapter (setting `detected_adapter`
// and `ega_or_vga`) and opens the standard mode.  False when detection
// fails or the mode cannot open: the player then shows its graphics error.
bool open_display();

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
