// "Set Puzzle Sizes": a table of piece totals, one column per horizontal
// count and one row per vertical count.
#pragma once

#include <array>
#include <cstdint>

namespace player {

constexpr std::array<int, 6> horizontal_counts = {0, 4, 5, 8, 10, 16}; // indices 1-5
constexpr std::array<int, 5> vertical_counts = {0, 4, 5, 8, 10};       // indices 1-4

bool is_horizontal_count(int n);
bool is_vertical_count(int n);

// A different grid sets the three and starts afresh (move_count 0); the
// same grid or Cancel changes nothing.  piece_image_size is recomputed.
void size_dialog(std::uint8_t& piece_count, std::uint8_t& columns, std::uint8_t& rows);

} // namespace player
