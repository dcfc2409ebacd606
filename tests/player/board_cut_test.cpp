// Cutting the picture on the screen into pieces, sizing their images, and
// setting up the board for a new or a resumed game.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/graphics/graphics.h"
#include "player/play/board.h"
#include "player/shell/display_setup.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "player_machine.h"

namespace {

using namespace player;

class BoardCut : public ::testing::Test {
  protected:
    player_test::PlayerMachine machine{pc::AdapterKind::vga};

    void open(int across, int down) {
        detected_adapter = bgi::VGA;
        register_drivers();
        ASSERT_TRUE(open_standard_display_mode());
        columns = static_cast<std::uint8_t>(across);
        rows = static_cast<std::uint8_t>(down);
        piece_count = static_cast<std::uint8_t>(across * down);
    }
    // Cell `cell` of a 4 x 4 board painted with a look numbered `look`:
    // colour look mod 3 + 1 with a white dot at a place given by the look.
    void paint(int cell, int look) {
        const int x = (cell % 4) * 80, y = (cell / 4) * 50;
        fill_lines(x, y, x + 79, y + 49, look % 3 + 1);
        bgi::putpixel(x + look, y + look / 2, 0);
    }
};

TEST_F(BoardCut, IdenticalLooksShareTheImageOfTheFirstCell) {
    open(4, 4);
    // Cells 5 and 15 look like cell 2; cell 9 like cell 0; the rest differ.
    const int looks[16] = {0, 1, 2, 3, 4, 2, 6, 7, 8, 0, 10, 11, 12, 13, 14, 2};
    for (int cell = 0; cell < 16; ++cell)
        paint(cell, looks[cell]);
    set_up_board();
    const std::uint8_t expected[16] = {0, 1, 2, 3, 4, 2, 5, 6, 7, 0, 8, 9, 10, 11, 12, 2};
    for (int cell = 0; cell < 16; ++cell)
        EXPECT_EQ(solution[cell], expected[cell]) << "cell " << cell;
    EXPECT_EQ(image_count, 13);
    EXPECT_TRUE(arrangement_fits());
}

TEST_F(BoardCut, AFlatPictureIsOneImage) {
    open(8, 5);
    bgi::cleardevice();
    set_up_board();
    EXPECT_EQ(image_count, 1);
    for (int cell = 0; cell < 40; ++cell) {
        EXPECT_EQ(solution[cell], 0);
        EXPECT_EQ(arrangement[cell], 0);
    }
    EXPECT_TRUE(is_solved());
}

TEST_F(BoardCut, PieceImageSizesCountOnlyTheBytesThePixelsFill) {
    for (int across : {4, 5, 8, 10, 16}) {
        for (int down : {4, 5, 8, 10}) {
            open(across, down);
            size_cells();
            size_piece_images();
            const int w = 320 / across, h = 200 / down;
            // Header 4 bytes, four pixels a byte, and the 2 bytes the kernel counts besides.
            EXPECT_EQ(piece_image_size, h * ((w + 3) / 4) + 6) << across << "x" << down;
            if (across == 16) {
                EXPECT_EQ(piece_image_size, cell_image_bytes() - h) << "20-pixel cells";
            }
        }
    }
}

TEST_F(BoardCut, HerculesSizesAreTheKernelsOwn) {
    player_test::PlayerMachine herc{pc::AdapterKind::hercules};
    detected_adapter = bgi::HERCMONO;
    register_drivers();
    ASSERT_TRUE(open_standard_display_mode());
    EXPECT_EQ(screen_width, 720);
    EXPECT_EQ(screen_height, 348);
    columns = 16;
    rows = 10;
    piece_count = 160;
    size_cells();
    size_piece_images();
    EXPECT_EQ(cell_width, 45);
    EXPECT_EQ(cell_height, 34);
    EXPECT_EQ(piece_image_size, cell_image_bytes());
}

TEST_F(BoardCut, OnlyAnArrangementThatFitsIsResumed) {
    open(4, 4);
    for (int cell = 0; cell < 16; ++cell)
        paint(cell, cell);
    // A resumed game whose pieces are all still there.
    move_count = 3;
    for (int i = 0; i < 16; ++i)
        arrangement[i] = static_cast<std::uint8_t>(15 - i);
    set_up_board();
    EXPECT_EQ(move_count, 3);
    EXPECT_EQ(arrangement[0], 15);
    EXPECT_EQ(arrangement[15], 0);

    // The picture changed: two cells now look alike, so image 15 is gone.
    paint(15, 14);
    set_up_board();
    EXPECT_EQ(image_count, 15);
    EXPECT_EQ(move_count, 0) << "dealt anew, as a new game";
    EXPECT_TRUE(arrangement_fits());
    EXPECT_FALSE(is_solved());
}

} // namespace
