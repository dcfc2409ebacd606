// IFF ILBM pictures (.LBM, .IFF) as the player reads them: the chunk walk,
// the bitmap header, the colour map, ByteRun1 rows, the display mode chosen
// per adapter and height, and the palette spread over the 16 registers.
// Everything here is pure, so the toolkit decodes with the player's rules.
//
// Reading rules that hold for every reader built on this:
//   - FORM length and chunk lengths are big-endian; each chunk's data is
//     padded to an even length; the walk runs while the remaining FORM length
//     (signed) is above 0 and stops at the end of the file.
//   - A chunk's data is read only as far as its own declared length: a BMHD
//     shorter than 20 bytes leaves the rest of the header zero, a CMAP of
//     n bytes has n div 3 colours (at most 256 are kept), and bytes a BODY
//     needs beyond its chunk (or the file) read as zero.
//   - A later CMAP replaces an earlier one; a BODY is refused when no BMHD
//     came before it or the header has 0 planes.
//   - Rows hold plane 0, 1, ... of (width + 15) div 16 * 2 bytes each, and
//     one more plane row (skipped) when masking is 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace picture {

struct BitmapHeader {
    std::uint16_t width = 0, height = 0;
    std::int16_t x = 0, y = 0;
    std::uint8_t planes = 0;
    std::uint8_t masking = 0;     // 1: a mask plane follows the planes of each row
    std::uint8_t compression = 0; // 1: ByteRun1; anything else: rows as they are
    std::uint8_t pad = 0;
    std::uint16_t transparent_colour = 0;
    std::uint8_t x_aspect = 0, y_aspect = 0;
    std::int16_t page_width = 0, page_height = 0;
};

constexpr std::uint8_t masking_has_mask = 1;
constexpr std::uint8_t compression_byte_run1 = 1;
constexpr std::size_t colour_map_limit = 256; // colours kept of a CMAP

// Bytes of one plane's row.
constexpr std::size_t plane_row_bytes(std::uint16_t width) {
    return (static_cast<std::size_t>(width) + 15) / 16 * 2;
}

// ---- display mode ------------------------------------------------------------
constexpr int no_display_mode = -1;

// The graphics kernel's numbers for the adapters it detects (the player's
// `detected_adapter`); picture/ stays below the kernel, so it names them here.
enum KernelAdapter : int {
    kernel_cga = 1,
    kernel_mcga = 2,
    kernel_ega = 3,
    kernel_ega64 = 4,
    kernel_hercules = 7,
    kernel_att400 = 8,
    kernel_vga = 9,
};

// The graphics kernel mode for a picture of `height` rows on the adapter the
// kernel detected (its driver numbering), or no_display_mode:
//   CGA: 3 (320 x 200, colour set C3) whatever the height;
//   MCGA, AT&T 400-line: 3 for heights 0-200, 5 (two colours) for 350-480;
//   EGA, EGA 64K: 0 (640 x 200) up to 200 rows, otherwise 1 (640 x 350);
//   VGA: 0 up to 200 rows, 1 up to 350, otherwise 2 (640 x 480);
//   Hercules: 0 (720 x 348); every other adapter: none.
int choose_display_mode(int detected_adapter, std::uint16_t height);

// The number of bit planes a mode with `max_colour` as its highest colour
// number can show (1, 2 or 4), or the picture's planes when fewer.
int usable_planes(int max_colour, int picture_planes);

// ---- palette -----------------------------------------------------------------
// 16 palette registers and the border (register 16, always 0).
using PaletteRegisters = std::array<std::uint8_t, 17>;

// A colour map entry as a palette register value: each component's bit 7
// gives the primary's two-thirds bit (red 2, green 1, blue 0), bit 6 its
// one-third bit (red 5, green 4, blue 3).
std::uint8_t palette_value(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Register r gets colour map entry r div k, k = (max_colour + 1) div colours
// (1 when that is 0); entries the map lacks give 0.
PaletteRegisters spread_palette(std::span<const std::uint8_t> colour_map, int max_colour);

// The registers for a picture drawn on the EGA/VGA planes with `usable`
// planes: its planes 0 to usable - 2 on bit planes 0 to usable - 2 and its
// last usable plane on bit plane 3 (a one-plane picture on all four), so
// register s gets the map entry of the picture colour whose bits stand at
// those places in s.  For 4 planes it is the spread above (a map of fewer
// than 16 colours thus gives each entry to 16 div colours registers), and so
// it is for 1 plane with a 2-colour map; for 2 and 3 planes it shows the
// colours the map gives, where the spread would not.
PaletteRegisters planar_palette(std::span<const std::uint8_t> colour_map, int usable);

// ---- whole pictures in memory (tools and tests) --------------------------------
enum class IlbmStatus {
    ok,
    not_form,           // the file does not start with a FORM chunk
    not_ilbm,           // a FORM of another type
    no_body,            // no BODY chunk within the FORM
    body_before_header, // the BODY came before any BMHD
    no_planes,          // the header gives 0 planes
    too_large,          // width x height above decode_pixel_limit
};

constexpr std::size_t decode_pixel_limit = 4096 * 4096;

struct IlbmPicture {
    BitmapHeader header;
    std::vector<std::uint8_t> colour_map; // red, green, blue per colour, as in force at the BODY
    std::vector<std::uint8_t> pixels; // width x height colour numbers (planes 0-7), rows top down
};

// Decodes the first BODY the player would draw.  Pixels the file lacks are
// colour 0; the bits of planes above 7 are dropped.
IlbmStatus decode_ilbm(std::span<const std::uint8_t> file, IlbmPicture& picture);

} // namespace picture
