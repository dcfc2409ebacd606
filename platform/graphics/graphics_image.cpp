// imagesize, getimage and putimage.
#include <algorithm>
#include <cstring>

#include "platform/graphics/graphics_state.h"

namespace bgi {
namespace {

// Copies rectangles of the screen into memory and back. A caller sizes a buffer with imagesize,
// fills it with getimage and draws it with putimage. Both directions share the row length and bit
// order defined here, and both take coordinates relative to the viewport. The header holds only
// width and height, so the pixels are read at the depth of the mode open at that moment, and an
// image should be drawn in a mode of the depth it was taken in.
constexpr long long max_side = 65536; // the header keeps side - 1 in 16 bits

struct Rect {
    long long left, top, width, height;
};

// Widened before subtracting, so extreme corners cannot overflow. Corners (10,5) and (3,9) give
// left 3, top 5, width 8, height 5.
Rect normalised(int left, int top, int right, int bottom) {
    long long l = std::min(left, right), r = std::max(left, right);
    long long t = std::min(top, bottom), b = std::max(top, bottom);
    return {l, t, r - l + 1, b - t + 1};
}

// Bytes of one stored row: what the row's pixels fill.
long long filled_row_bytes(long long width, int bits_per_pixel) {
    // Four pixels share a byte, so 9 pixels take 3 bytes. With four planes, 9 pixels take 2 bytes
    // a plane and 8 in all.
    if (bits_per_pixel == 2)
        return (width + 3) / 4;
    return (width + 7) / 8 * bits_per_pixel; // one bit a pixel, per plane when there are four
}

// Rounds to groups of 8 pixels at each depth, so it is never less than filled_row_bytes: at two
// bits, 9 pixels count as 4 bytes here but fill 3.
long long sized_row_bytes(long long width, int bits_per_pixel) {
    return (width + 7) / 8 * bits_per_pixel;
}

// The leftmost pixel sits in the high bits. Pixel 10 is byte 1, shift 5 at one bit, and byte 2,
// shift 2 at two bits. At four bits, plane p supplies bit p of the colour.
int read_pixel(const std::uint8_t* row, long long plane_bytes, long long x, int bits_per_pixel) {
    switch (bits_per_pixel) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2:
        return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    default: {
        int colour = 0;
        for (int p = 0; p < 4; ++p)
            colour |= ((row[p * plane_bytes + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
        return colour;
    }
    }
}

// Only sets bits and never clears them, so the row has to be zeroed beforehand.
void write_pixel(std::uint8_t* row, long long plane_bytes, long long x, int bits_per_pixel,
                 int colour) {
    switch (bits_per_pixel) {
    case 1:
        row[x >> 3] |= static_cast<std::uint8_t>((colour & 1) << (7 - (x & 7)));
        break;
    case 2:
        row[x >> 2] |= static_cast<std::uint8_t>((colour & 3) << (6 - 2 * (x & 3)));
        break;
    default:
        for (int p = 0; p < 4; ++p)
            row[p * plane_bytes + (x >> 3)] |=
                static_cast<std::uint8_t>(((colour >> p) & 1) << (7 - (x & 7)));
    }
}

void store_image(const Rect& r, std::uint8_t* out) {
    const Kernel& k = kernel();
    pc::Display& d = display();
    // Storing the side less one lets 65536 fit in 16 bits. A width of 320 is stored as 319, bytes
    // 0x3F and 0x01.
    out[0] = static_cast<std::uint8_t>((r.width - 1) & 0xFF);
    out[1] = static_cast<std::uint8_t>((r.width - 1) >> 8);
    out[2] = static_cast<std::uint8_t>((r.height - 1) & 0xFF);
    out[3] = static_cast<std::uint8_t>((r.height - 1) >> 8);
    long long row_bytes = filled_row_bytes(r.width, k.bits_per_pixel);
    long long plane_bytes = (r.width + 7) / 8;
    std::uint8_t* row = out + 4;
    for (long long y = 0; y < r.height; ++y, row += row_bytes) {
        // Needed for write_pixel, and it also gives the spare bits and the pixels off the screen
        // their zeros.
        std::memset(row, 0, static_cast<std::size_t>(row_bytes));
        long long sy = k.viewport.top + r.top + y;
        if (sy < 0 || sy > k.max_y)
            continue; // off the screen reads as colour 0
        for (long long x = 0; x < r.width; ++x) {
            // Limited by the screen and not by the viewport, so a rectangle may read pixels beside
            // the viewport.
            long long sx = k.viewport.left + r.left + x;
            if (sx < 0 || sx > k.max_x)
                continue;
            int colour = mask_colour(d.get_pixel(static_cast<int>(sx), static_cast<int>(sy)));
            if (colour)
                write_pixel(row, plane_bytes, x, k.bits_per_pixel, colour);
        }
    }
}

bool storable(const Rect& r) {
    return r.width <= max_side && r.height <= max_side;
}

} // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
    Kernel& k = kernel();
    if (!k.open) {
        k.result = grNoInitGraph;
        return 0;
    }
    Rect r = normalised(left, top, right, bottom);
    if (!storable(r)) {
        k.result = grError;
        return 0xFFFF;
    }
    // Asks for slightly more than store_image writes: 10 x 10 pixels in 16 colours give 10 * 8 + 6
    // = 86, while header and rows take 84.
    return static_cast<unsigned>(r.height * sized_row_bytes(r.width, k.bits_per_pixel) + 6);
}

// The buffer's length is unknown here, so the caller must provide at least imagesize bytes for the
// same corners and mode.
void getimage(int left, int top, int right, int bottom, void* buffer) {
    Kernel& k = kernel();
    if (!k.open) {
        k.result = grNoInitGraph;
        return;
    }
    Rect r = normalised(left, top, right, bottom);
    if (!buffer || !storable(r)) {
        k.result = grError;
        return;
    }
    store_image(r, static_cast<std::uint8_t*>(buffer));
}

void getimage(int left, int top, int right, int bottom, void* buffer, std::size_t capacity) {
    Kernel& k = kernel();
    if (!k.open) {
        k.result = grNoInitGraph;
        return;
    }
    Rect r = normalised(left, top, right, bottom);
    // The test of storable comes before the size sum, and nothing is written until each condition
    // holds.
    if (!buffer || !storable(r) ||
        capacity <
            static_cast<std::size_t>(r.height * sized_row_bytes(r.width, k.bits_per_pixel) + 6)) {
        k.result = grError;
        return;
    }
    store_image(r, static_cast<std::uint8_t*>(buffer));
}

void putimage(int left, int top, const void* buffer, int operation) {
    Kernel& k = kernel();
    if (!k.open) {
        k.result = grNoInitGraph;
        return;
    }
    // The range test relies on the operations being numbered without gaps from COPY_PUT to
    // NOT_PUT.
    if (!buffer || operation < COPY_PUT || operation > NOT_PUT) {
        k.result = grError;
        return;
    }
    const std::uint8_t* in = static_cast<const std::uint8_t*>(buffer);
    long long width = (in[0] | in[1] << 8) + 1, height = (in[2] | in[3] << 8) + 1;
    long long row_bytes = filled_row_bytes(width, k.bits_per_pixel);
    long long plane_bytes = (width + 7) / 8;
    ClipBox box = clip_box();
    long long x0 = static_cast<long long>(k.viewport.left) + left;
    long long y0 = static_cast<long long>(k.viewport.top) + top;
    // Only the part inside the clip box is visited.
    long long first_x = std::max(0LL, box.left - x0), last_x = std::min(width - 1, box.right - x0);
    // An image 20 high with y0 = -5 on a full-screen box starts at row 5. One wholly outside gets
    // last below first, and the loops do not run.
    long long first_y = std::max(0LL, box.top - y0), last_y = std::min(height - 1, box.bottom - y0);
    pc::Display& d = display();
    for (long long y = first_y; y <= last_y; ++y) {
        const std::uint8_t* row = in + 4 + y * row_bytes;
        int sy = static_cast<int>(y0 + y);
        for (long long x = first_x; x <= last_x; ++x) {
            int sx = static_cast<int>(x0 + x);
            int source = read_pixel(row, plane_bytes, x, k.bits_per_pixel) & k.max_colour;
            int colour = source;
            if (operation != COPY_PUT) {
                // Operations combine colour numbers, not displayed colours. XOR of 3 over 5 gives
                // 6, and the same image drawn again gives back 5.
                int target = mask_colour(d.get_pixel(sx, sy));
                switch (operation) {
                case XOR_PUT:
                    colour = target ^ source;
                    break;
                case OR_PUT:
                    colour = target | source;
                    break;
                case AND_PUT:
                    colour = target & source;
                    break;
                default:
                    // Inverts the image alone and ignores the target. The mask drops the high bits
                    // that ~ sets: in 16 colours, 5 becomes 10.
                    colour = ~source & k.max_colour;
                    break; // NOT_PUT
                }
            }
            d.put_pixel(sx, sy, colour);
        }
    }
}

void putimage(int left, int top, const void* buffer, int operation, std::size_t capacity) {
    Kernel& k = kernel();
    if (!k.open) {
        k.result = grNoInitGraph;
        return;
    }
    const std::uint8_t* in = static_cast<const std::uint8_t*>(buffer);
    // The header takes 4 bytes, so this has to pass before width and height are read.
    if (!in || capacity < 4) {
        k.result = grError;
        return;
    }
    long long width = (in[0] | in[1] << 8) + 1, height = (in[2] | in[3] << 8) + 1;
    // Compares with the bytes the rows really fill, not with imagesize, so a 10 x 10 image in 16
    // colours needs only 84 bytes here. The operation is checked by the call below.
    if (capacity <
        static_cast<std::size_t>(4 + height * filled_row_bytes(width, k.bits_per_pixel))) {
        k.result = grError;
        return;
    }
    putimage(left, top, buffer, operation);
}

} // namespace bgi
