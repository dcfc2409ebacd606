// Print Shop graphics libraries: a name file (.NAM or .PNM) of 16-byte
// records and a data file (.DAT, or .POG behind a 10-byte lead-in) of
// 572-byte bitmaps, 52 rows of 11 bytes, the leftmost pixel in the top bit,
// 1 bits ink.
#pragma once

#include <cstddef>
#include <cstdint>

namespace maker {

constexpr int graphic_bytes = 572;
constexpr int graphic_row_bytes = 11;
constexpr int graphic_rows = 52;
constexpr int name_record_bytes = 16;
constexpr int name_text_length = 11;
constexpr int page_slots = 4;
constexpr std::uint32_t pog_lead_in = 10;

// One read of a library file: open it for reading, learn its size, read
// `count` bytes from `offset` into `buffer`, close.  Bytes past the end of
// the file leave the buffer as it was.  False when the file would not open
// (buffer and `file_size` untouched).
bool read_library_file(const char* path, std::uint32_t offset, std::uint8_t* buffer,
                       std::uint16_t count, std::uint32_t& file_size);

// Fills the four names (64 bytes) and four graphics (2,288 bytes) from
// graphic `first` of the chosen library, zeroing both first; with `recount`
// also sets graphic_count from the name file's size.
void read_library_page_into(std::uint16_t first, bool recount, std::uint8_t* names,
                            std::uint8_t* graphics);
// The same into the page buffers in picture_buffer.
void read_library_page(std::uint16_t first, bool recount);

// names_path -> data_path and pog_format: an extension starting with P pairs
// with .POG, any other with .DAT.
void pair_data_path();
// The length of the data path a name file's path pairs with.
std::size_t paired_data_path_length(const char* names);

} // namespace maker
