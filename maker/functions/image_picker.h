// "Select Image": the picker window with four previews a page, then the
// size, colour and placement stages.
#pragma once

#include <cstdint>

#include "maker/shell/windows.h"

namespace maker {

extern const WindowRecord picker_window;

// A slot's name (11 characters) and its graphic doubled and inverted, 88 x 52
// pixels, on the screen.
void draw_preview(int slot);
void draw_page_previews();

void previous_page_action(std::uint16_t value);
void next_page_action(std::uint16_t value);

} // namespace maker
