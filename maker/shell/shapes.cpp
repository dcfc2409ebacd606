// The maker's shapes: icons, swatches, framed pictures and arrows, drawn as
// text art and packed into screen format the first time they are asked for.
#include "maker/shell/shapes.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace maker {

namespace {

// Art legend: '#' colour 0, '+' colour 1, 'o' colour 2, '.' colour 3.
constexpr const char* normal_legend = "#+o.";
// For the exclusive-or markers, whose drawn pixels must be colour 3.
constexpr const char* marker_legend = ".+o#";

// clang-format off
// A warning triangle: the error boxes.
const char* const error_icon_art[] = {
    "..........###..........",
    ".........##+##.........",
    "........##+++##........",
    ".......##+###+##.......",
    "......##++###++##......",
    ".....##+++###+++##.....",
    "....##+++++#+++++##....",
    "...##++++++#++++++##...",
    "..##+++++++++++++++##..",
    ".##++++++++#++++++++##.",
    "##+++++++++++++++++++##",
    "#######################",
    ".......................",
};
// A framed button with an arrow: paging down in the image picker; drawn
// upside down, it pages up.
const char* const page_down_button_art[] = {
    "...##################...",
    "...#................#...",
    "...#................#...",
    "...#......####......#...",
    "...#......####......#...",
    "...#......####......#...",
    "...#......####......#...",
    "...#......####......#...",
    "...#......####......#...",
    "...#..############..#...",
    "...#...##########...#...",
    "...#....########....#...",
    "...#.....######.....#...",
    "...#......####......#...",
    "...#.......##.......#...",
    "...#................#...",
    "...#................#...",
    "...#................#...",
    "...#................#...",
    "...##################...",
};
// A clock: the "Just a second..." box.
const char* const busy_icon_art[] = {
    "........#######........",
    ".....###+++++++###.....",
    "....#+++.......+++#....",
    "...#++.....#.....++#...",
    "..#+.......#.......+#..",
    "..#+.......#.......+#..",
    ".#++.......#.......++#.",
    ".#++.......######..++#.",
    "..#+...............+#..",
    "..#+...............+#..",
    "...#++...........++#...",
    "....#+++.......+++#....",
    ".....###+++++++###.....",
    "........#######........",
};
// The swatch of the all-white pattern.
const char* const white_pattern_swatch_art[] = {
    "################",
    "#..............#",
    "#..............#",
    "#..............#",
    "#..............#",
    "#..............#",
    "#..............#",
    "################",
};
// Two framed pictures for the title and About windows: a landscape,
const char* const landscape_logo_art[] = {
    "################################",
    "#++++++++++++++++++++++++++++++#",
    "#+############################+#",
    "#+#oooooooooooooooooooooooooo#+#",
    "#+#oooooooooooooooooooooooooo#+#",
    "#+#ooooooooooooooooooo...oooo#+#",
    "#+#oooooooooooooooooo.....ooo#+#",
    "#+#ooooooooooooooooo.......oo#+#",
    "#+#oooooooo.ooooooooo.....ooo#+#",
    "#+#ooooooo...ooooooooo...oooo#+#",
    "#+#oooooo.....ooooooooooooooo#+#",
    "#+#ooooo#######oooooooooooooo#+#",
    "#+#oooo#########ooooooooooooo#+#",
    "#+#ooo###########oooooooooooo#+#",
    "#+#oo#############oo##ooooooo#+#",
    "#+#o################++##ooooo#+#",
    "#+###############+++++++#oooo#+#",
    "#+##############+++++++++#ooo#+#",
    "#+############++++++++++++##o#+#",
    "#+############################+#",
    "#+#+++++++#+++++++++++#++++++#+#",
    "#+#+++#+++++++++++#++++++++++#+#",
    "#+#++++++++++#+++++++++++#+++#+#",
    "#+#++++++++++++++++++++++++++#+#",
    "#+############################+#",
    "#++++++++++++++++++++++++++++++#",
    "################################",
};
// and the same landscape as a puzzle with two pieces out of place.
const char* const puzzle_logo_art[] = {
    "################################",
    "#++++++++++++++++++++++++++++++#",
    "#+############################+#",
    "#+#oooooooo.oooooooo.oooooooo#+#",
    "#+#oooooooo.oooooooo.oooooooo#+#",
    "#+#o...oooo.oooooooo.oooooooo#+#",
    "#+#.....ooo.oooooooo.oooooooo#+#",
    "#+#......oo.oooooooo.oooooooo#+#",
    "#+#.....ooo.oooooooo.oooooooo#+#",
    "#+#..........................#+#",
    "#+#oooooo...########.oooooooo#+#",
    "#+#ooooo###.########.oooooooo#+#",
    "#+#oooo####.########.oooooooo#+#",
    "#+#ooo#####.+++++++#.oooooooo#+#",
    "#+#oo######.+++#++++.#ooooooo#+#",
    "#+#o#######.++++++++.+##ooooo#+#",
    "#+#..........................#+#",
    "#+#..oooooo.####++++.++++#ooo#+#",
    "#+####ooooo.##++++++.+++++##o#+#",
    "#+#####oooo.########.#########+#",
    "#+######ooo.++++++++.+#++++++#+#",
    "#+#######oo.++++++#+.++++++++#+#",
    "#+#########.+#++++++.++++#+++#+#",
    "#+#########.++++++++.++++++++#+#",
    "#+############################+#",
    "#++++++++++++++++++++++++++++++#",
    "################################",
};
// Markers of the colour window, drawn with exclusive-or (legend inverted: # is colour 3).
const char* const left_arrow_art[] = {
    "...##...........",
    "..###...........",
    ".##############.",
    "################",
    ".##############.",
    "..###...........",
    "...##...........",
};
const char* const right_arrow_art[] = {
    "...........##...",
    "...........###..",
    ".##############.",
    "################",
    ".##############.",
    "...........###..",
    "...........##...",
};
// clang-format on

struct ShapeArt {
    std::uint16_t width, height; // pixels
    const char* const* rows;     // null: a swatch computed below
    const char* legend;
    bool upside_down = false; // the rows read from the last to the first
};

// Sizes as the dialogs expect them; the art may be one pixel wider to fill
// its last byte (the extra pixel is white, like the window under it).
const ShapeArt shape_art[shape_count] = {
    {23, 13, error_icon_art, normal_legend},
    {24, 20, page_down_button_art, normal_legend},
    {24, 20, page_down_button_art, normal_legend, true},
    {23, 14, busy_icon_art, normal_legend},
    {20, 14, nullptr, nullptr},
    {20, 14, nullptr, nullptr},
    {20, 14, nullptr, nullptr},
    {20, 14, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, nullptr, nullptr},
    {16, 8, white_pattern_swatch_art, normal_legend},
    {32, 27, landscape_logo_art, normal_legend},
    {32, 27, puzzle_logo_art, normal_legend},
    {16, 7, left_arrow_art, marker_legend},
    {16, 7, right_arrow_art, marker_legend},
};

// The colour pair of each clear-puzzle pattern: colour a where X + Y is even,
// b where it is odd.
const std::uint8_t pattern_colours[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1},
                                             {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};

struct BuiltShape {
    Shape shape;
    std::vector<std::uint8_t> bytes;
};

int colour_of(char pixel, const char* legend) {
    for (int c = 0; c < 4; ++c)
        if (legend[c] == pixel)
            return c;
    return 3;
}

// Packs a pixel function into rows of whole bytes, leftmost pixel high.
void pack(BuiltShape& built, int width, int height, const std::function<int(int, int)>& pixel_at) {
    built.shape.width_field = static_cast<std::uint16_t>(2 * width);
    built.shape.height = static_cast<std::uint16_t>(height);
    const int bytes_per_row = built.shape.bytes_per_row();
    built.bytes.assign(static_cast<std::size_t>(bytes_per_row) * static_cast<std::size_t>(height),
                       0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 4 * bytes_per_row; ++x) {
            const int colour = pixel_at(x, y);
            built.bytes[y * bytes_per_row + x / 4] |=
                static_cast<std::uint8_t>(colour << (6 - 2 * (x % 4)));
        }
    built.shape.rows = built.bytes.data();
}

// Pixels past the art's edge take colour 3 (white).
void build_from_art(BuiltShape& built, const ShapeArt& art) {
    pack(built, art.width, art.height, [&art](int x, int y) {
        const char* row = art.rows[art.upside_down ? art.height - 1 - y : y];
        if (std::memchr(row, 0, static_cast<std::size_t>(x) + 1) != nullptr)
            return 3; // the row ends at or before x
        return colour_of(row[x], art.legend);
    });
}

// Swatch k: solid colour k; 0 with a colour-1 border, 3 with a colour-2 one.
void build_colour_swatch(BuiltShape& built, int colour) {
    pack(built, 20, 14, [colour](int x, int y) {
        const bool border = x == 0 || x == 19 || y == 0 || y == 13;
        if (border && colour == 0)
            return 1;
        if (border && colour == 3)
            return 2;
        return colour;
    });
}

void build_pattern_tile(BuiltShape& built, int pattern) {
    const int a = pattern_colours[pattern][0], b = pattern_colours[pattern][1];
    pack(built, 16, 8, [a, b](int x, int y) { return (x + y) % 2 == 0 ? a : b; });
}

std::vector<BuiltShape> build_shapes() {
    std::vector<BuiltShape> shapes(shape_count);
    for (int n = 0; n < shape_count; ++n) {
        if (shape_art[n].rows != nullptr)
            build_from_art(shapes[n], shape_art[n]);
        else if (n >= colour_swatch && n < colour_swatch + 4)
            build_colour_swatch(shapes[n], n - colour_swatch);
        else
            build_pattern_tile(shapes[n], n - pattern_swatch);
    }
    return shapes;
}

} // namespace

const Shape& shape_table(int number) {
    static const std::vector<BuiltShape> shapes = build_shapes();
    if (number < 0 || number >= shape_count)
        number = 0;
    return shapes[number].shape;
}

} // namespace maker
