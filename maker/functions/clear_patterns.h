// "Clear Puzzle": one of ten background patterns painted over the whole
// picture.  Pattern p is the pair of colours (a, b), a <= b: a where x + y is
// even, b where it is odd; shapes 8-17 hold them as 16 x 8 tiles.
#pragma once

#include <cstdint>

#include "maker/shell/windows.h"

namespace maker {

extern const WindowRecord pattern_window;
constexpr std::uint16_t pattern_cancel_value = 10;
constexpr int pattern_count = 10;

void pattern_decoration(const WindowRecord& window);
// Tiles the screen, lines 0-199, with pattern p and makes it the picture.
void paint_pattern(int pattern);

} // namespace maker
