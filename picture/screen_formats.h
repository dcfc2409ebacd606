// Screen pictures: copies of the CGA 320 x 200 four-colour screen memory that
// both programs exchange, raw or run-length packed, optionally behind the
// 7-byte BSAVE image header.  Everything here is pure and works on byte
// buffers, so the player, the maker and the toolkit read the files with
// exactly the same code.
//
// Screen image (16384 bytes): 200 lines of 80 bytes, four pixels a byte with
// the leftmost in bits 7-6; even line 2m at 80*m, odd line 2m+1 at
// 8192 + 80*m.  The gap 8000-8191 carries the palette bytes at 8000 (register
// 0), 8003, 8004 and 8005 (registers 1-3); all four zero = no palette.
//
// Packed stream: byte 0 unused, byte 1 the short-run marker S, byte 2 the
// long-run marker L, then items: S c v writes v (c + 4) times; L lo hi v writes
// v n times (n = 0 means 65536); any other byte is written once.  S is tested
// first.  The stream fills lines 0, 1, ..., 199 in display order, runs carry
// over line ends, and writing stops the moment line 199 is complete.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace picture {

constexpr std::size_t screen_image_size = 16384;
constexpr int screen_lines = 200;
constexpr int line_bytes = 80;
constexpr std::size_t odd_lines_offset = 8192;
constexpr std::size_t visible_bytes = 16000; // 200 lines of 80 bytes

constexpr std::uint8_t image_header_mark = 0xFD;
constexpr std::size_t image_header_size = 7;

// How many data bytes each program reads of a screen picture.
constexpr std::size_t player_data_limit = 16384;
constexpr std::size_t maker_data_limit = 16377;

// Image offsets of the palette bytes for registers 0, 1, 2 and 3.
constexpr std::array<std::size_t, 4> palette_offsets = {8000, 8003, 8004, 8005};

using ScreenPalette = std::array<std::uint8_t, 4>;
// Used instead of a picture's palette bytes when all four are zero.
constexpr ScreenPalette player_substitute_palette = {0x00, 0x03, 0x04, 0x07};
constexpr ScreenPalette maker_standard_palette = {0x00, 0x14, 0x11, 0x1F};

// Image offset of the first byte of `line` (0-199).
constexpr std::size_t line_offset(int line) {
    return static_cast<std::size_t>(line & 1) * odd_lines_offset +
           static_cast<std::size_t>(line >> 1) * line_bytes;
}

// The player's header test: the file's first byte is 0xFD.  An empty file
// has no header.
bool has_image_header(std::span<const std::uint8_t> file);

// The player's family test: the name contains ".pak" or ".rlb" (case matters;
// the names that reach it are in lower case).
bool is_packed_name(std::string_view name);

// The four palette bytes of a screen image; bytes past the end of a short
// image count as zero.
ScreenPalette palette_bytes(std::span<const std::uint8_t> image);

// The palette a raw picture shows with: its own four bytes, or `substitute`
// when all four are zero.
ScreenPalette effective_palette(std::span<const std::uint8_t> image,
                                const ScreenPalette& substitute);

// Unpacks a packed stream (from its byte 0, after any header) into a screen
// image or the screen memory itself, writing each byte straight into
// `target` at its line offset.  Only the 16000 line bytes are written; the gap
// bytes stay as they are.  Nothing is written at or beyond target.size().
// A stream that ends before line 199 is complete (also inside an item) leaves
// the rest of the lines colour 0.  Returns how many line bytes the stream
// itself supplied (16000 for a complete picture).
std::size_t unpack_screen(std::span<const std::uint8_t> source, std::span<std::uint8_t> target);

// ---- Hercules ------------------------------------------------------------------
// 720 x 348 at one bit a pixel, 90 bytes a line, display line d at
// 8192*(d mod 4) + 90*(d div 4).
constexpr std::size_t hercules_page_size = 32768;
constexpr int hercules_line_bytes = 90;
constexpr int hercules_lines = 348;
constexpr std::size_t hercules_line_offset(int line) {
    return static_cast<std::size_t>(line & 3) * 8192 +
           static_cast<std::size_t>(line >> 2) * hercules_line_bytes;
}

// Shows a screen image on a Hercules page: each image line's 80 bytes go
// unchanged to bytes 5-84 of a display line (a two-bit pixel becomes two
// display pixels), and 147 of the 200 lines are shown twice so the picture
// fills display lines 0-346.  Everything else of the page (the 5-byte margins,
// line 347) is cleared, so nothing of an earlier screen stays beside the
// picture.  `page` must hold hercules_page_size bytes; a shorter one is
// written only as far as it reaches.
void convert_for_hercules(std::span<const std::uint8_t> image, std::span<std::uint8_t> page);

// ---- whole files, in memory (for tools and tests) ----------------------------------
enum class HeaderRule {
    first_byte, // the player: a header when the first byte is 0xFD
    always,     // the maker's .DAX and .RLB: the first 7 bytes are skipped unseen
    never,      // the maker's .DAB and .PAK
};

struct ScreenPicture {
    std::array<std::uint8_t, screen_image_size> image{}; // colour 0 where the file has no data
    ScreenPalette palette{};      // the palette bytes as stored (raw pictures; zero when packed)
    bool header = false;          // an image header was skipped
    std::size_t data_bytes = 0;   // data bytes taken from the file (after the header)
    std::size_t stream_bytes = 0; // packed: line bytes the stream supplied (16000 = complete)
};

// Decodes a screen picture file's bytes the way the programs read it: the
// header by `rule`, at most `data_limit` data bytes, then the raw image as it
// stands or the packed stream unpacked.
void decode_screen_picture(std::span<const std::uint8_t> file, bool packed, HeaderRule rule,
                           std::size_t data_limit, ScreenPicture& picture);

} // namespace picture
