// The lead-in of a .POG data file: ten bytes before the first graphic, the
// number of graphics as a 16-bit little-endian value at offset 8.  The
// maker skips it; other readers of these libraries go by the count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesspic {

constexpr std::size_t pog_count_offset = 8;

// The ten bytes that start a .POG holding `count` graphics (more than
// 65535 are stored as 65535).
std::vector<std::uint8_t> pog_lead_in(std::size_t count);

// The count a .POG's lead-in gives; false when the file is too short to hold one.
bool pog_stored_count(const std::vector<std::uint8_t>& bytes, std::uint16_t& count);

} // namespace tesspic
