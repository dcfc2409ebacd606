/*
 * Packs and unpacks the graphic count low byte first: 300 graphics give 0x2C at offset 8 and 0x01
 * after it.
 */
#include "tools/tesspic/library_file.h"

#include <algorithm>

#include "maker/functions/library_reader.h"

namespace tesspic {

std::vector<std::uint8_t> pog_lead_in(std::size_t count) {
    std::vector<std::uint8_t> bytes(maker::pog_lead_in, 0);
    // Without the clamp, 65536 would lose its high bits and be stored as 0.
    std::size_t stored = std::min<std::size_t>(count, 0xFFFF);
    bytes[pog_count_offset] = std::uint8_t(stored & 0xFF);
    bytes[pog_count_offset + 1] = std::uint8_t(stored >> 8);
    return bytes;
}

bool pog_stored_count(const std::vector<std::uint8_t>& bytes, std::uint16_t& count) {
    if (bytes.size() < pog_count_offset + 2)
        return false;
    count = std::uint16_t(bytes[pog_count_offset] | bytes[pog_count_offset + 1] << 8);
    return true;
}

} // namespace tesspic
