// The `info` lines of a saved unfinished puzzle (.QMS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tesspic {

constexpr std::size_t saved_puzzle_size = 1158; // as the player writes it

void describe_saved_puzzle(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& lines,
                           bool& well_formed);

} // namespace tesspic
