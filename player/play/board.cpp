/*
 * Cuts the picture now on the screen into cells and keeps the puzzle as image numbers instead of
 * pixels. `solution` holds the number each cell should show and `arrangement` the one it holds
 * now; both index `piece_images`, so drawing a cell is one lookup and one putimage. set_up_board
 * runs the steps in the order they depend on each other and needs the whole picture on the screen
 * when it starts.
 */
#include "player/play/board.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/graphics/graphics.h"
#include "player/shell/globals.h"
#include "player/shell/random.h"

namespace player {

int cell_index(int column, int row) {
    // With 8 columns and 40 pieces, column 2 of row 5 gives 42, which becomes 39.
    const int index = (row * columns + column) & 0xFF;
    return index >= piece_count ? piece_count - 1 : index;
}

// The division drops the remainder: 640 pixels in 7 columns give cells of 91, and the last 3 pixel
// columns belong to no cell.
void size_cells() {
    cell_width = static_cast<std::int16_t>(screen_width / columns);
    cell_height = static_cast<std::int16_t>(screen_height / rows);
}

void place_cells() {
    for (int i = 0; i < piece_count; ++i) {
        cell_x[i] = static_cast<std::int16_t>((i % columns) * cell_width);
        cell_y[i] = static_cast<std::int16_t>((i / columns) * cell_height);
    }
}

unsigned cell_image_bytes() {
    return bgi::imagesize(1, 1, cell_width, cell_height);
}

void size_piece_images() {
    unsigned size = cell_image_bytes();
    if (display_driver == bgi::CGA && display_mode == bgi::CGAC1 && (cell_width & 4) != 0)
        size -= static_cast<unsigned>(cell_height);
    piece_image_size = static_cast<std::uint16_t>(size);
}

void cut_pieces() {
    solution.fill(0);
    image_count = 0;
    // The header and every pixel byte; past them the buffers stay zero.
    const std::size_t compared = piece_image_size >= 2 ? piece_image_size - 2u : 0u;
    for (int i = 0; i < piece_count; ++i) {
        // A repeated look does not advance `image_count`, so the next cut overwrites this buffer.
        // Looks A, B, A, C give `solution` 0, 1, 0, 2 and three images.
        std::vector<std::uint8_t>& cut = piece_images[image_count];
        bgi::getimage(cell_x[i], cell_y[i], cell_x[i] + cell_width - 1, cell_y[i] + cell_height - 1,
                      cut.data());
        int same = -1;
        for (int j = 0; j < image_count; ++j) {
            if (std::memcmp(piece_images[j].data(), cut.data(), compared) == 0) {
                same = j;
                break;
            }
        }
        if (same >= 0) {
            solution[i] = static_cast<std::uint8_t>(same);
        } else {
            solution[i] = static_cast<std::uint8_t>(image_count);
            ++image_count;
        }
    }
}

void scramble() {
    arrangement = solution;
    for (int i = piece_count - 1; i >= 1; --i) {
        // j stays below i, so no cell is swapped with itself. Equal image numbers may still trade
        // places, which changes nothing to see.
        const int j = random_below(static_cast<std::uint16_t>(i));
        std::swap(arrangement[i], arrangement[j]);
    }
}

void draw_cell(int cell) {
    const std::uint8_t image = arrangement[cell];
    if (image >= image_count)
        return;
    bgi::putimage(cell_x[cell], cell_y[cell], piece_images[image].data(), bgi::COPY_PUT);
}

void draw_arrangement() {
    for (int i = 0; i < piece_count; ++i)
        draw_cell(i);
}

void draw_solution() {
    for (int i = 0; i < piece_count; ++i)
        if (solution[i] < image_count)
            bgi::putimage(cell_x[i], cell_y[i], piece_images[solution[i]].data(), bgi::COPY_PUT);
}

bool is_solved() {
    // Image numbers are compared, so pieces that look alike may stand in each other's cells.
    return std::equal(arrangement.begin(), arrangement.begin() + piece_count, solution.begin());
}

bool arrangement_fits() {
    std::array<int, 256> count{};
    for (int i = 0; i < piece_count; ++i) {
        // Every count must end at 0: `solution` 0, 0, 1 against `arrangement` 0, 1, 1 leaves 1 for
        // image 0 and -1 for image 1.
        ++count[solution[i]];
        --count[arrangement[i]];
    }
    return std::all_of(count.begin(), count.end(), [](int c) { return c == 0; });
}

void set_up_board() {
    size_cells();
    size_piece_images();
    // The kernel's own size, so no getimage can write past a buffer even
    // where the smaller piece_image_size is what gets compared.
    const std::size_t bytes = std::max<std::size_t>(cell_image_bytes(), piece_image_size);
    piece_images.assign(piece_count, std::vector<std::uint8_t>(bytes, 0));
    place_cells();
    cut_pieces();
    // Comes after cut_pieces, because the check needs the new `solution`.
    if (move_count != 0 && !arrangement_fits())
        move_count = 0;
    if (move_count == 0)
        scramble();
}

void release_board() {
    piece_images.clear();
    piece_images.shrink_to_fit();
}

} // namespace player
