// Inside the picture folder only: the ILBM chunk walk and the row reader
// that the player's loader and the in-memory decoder share.  Both read
// through a ByteSource, so a file behind DOS handles and a byte buffer are
// read by the same code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "picture/ilbm_format.h"

namespace picture::ilbm {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes from `position`; fewer only where the data ends (or
    // after a failure the source keeps to itself).
    virtual std::size_t read(std::uint64_t position, std::uint8_t* buffer, std::size_t count) = 0;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t read(std::uint64_t position, std::uint8_t* buffer, std::size_t count) override;

  private:
    std::span<const std::uint8_t> bytes_;
};

// What the walk has seen so far.
struct WalkState {
    BitmapHeader header; // all zero until a BMHD is read
    bool header_seen = false;
    std::vector<std::uint8_t> colour_map; // the latest CMAP: 3 bytes a colour
};

struct BodyChunk {
    std::uint64_t position = 0; // of the chunk's data
    std::uint64_t length = 0;   // as declared, before padding
};

enum class WalkEnd { not_form, not_ilbm, finished };

// Called for every BODY; returns false to end the walk there.
using BodyHandler = std::function<bool(const WalkState&, const BodyChunk&)>;

WalkEnd walk_chunks(ByteSource& source, WalkState& state, const BodyHandler& on_body);

// Reads a BODY row by row, ByteRun1 or stored, through a 128-byte buffer.
// Bytes beyond the chunk or the file read as zero.
class BodyReader {
  public:
    BodyReader(ByteSource& source, const BodyChunk& body, const BitmapHeader& header);

    // Bytes of one row: every plane's row, and the mask plane's when stored.
    std::size_t row_size() const { return row_size_; }
    std::size_t plane_bytes() const { return plane_bytes_; }

    // Fills `row` (row_size() bytes) with the next row.  Pass the same buffer
    // every time and change it only by clearing bits: rows past the end of
    // the data are left as the zeros already there.
    void read_row(std::uint8_t* row);

  private:
    bool refill();
    bool exhausted() const { return at_ == filled_ && position_ >= end_; }
    std::uint8_t next_byte();
    void take_bytes(std::uint8_t* to, std::size_t count); // to == nullptr drops them

    ByteSource& source_;
    std::uint64_t position_;
    std::uint64_t end_;
    std::array<std::uint8_t, 128> buffer_{};
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    bool compressed_;
    std::size_t plane_bytes_;
    std::size_t row_size_;
    bool row_is_zero_ = false;
};

// Clears the bits past `width` pixels in a plane row (the row's padding).
void clear_padding(std::uint8_t* plane_row, std::size_t plane_bytes, std::uint16_t width);

} // namespace picture::ilbm
