// The player's screens on a Hercules card: every text they write shows, also
// the texts written in colour 2 (lit in the two-colour mode like any colour
// but 0).
#include "platform/display/font8x8.h"
#include "player_support.h"

namespace {

using namespace player_e2e;

// The 8 x 8 cells from (x, y) hold exactly the glyphs of `text`: lit where
// the font sets a pixel, dark elsewhere.
::testing::AssertionResult shows_text(const e2e::Pgm& p, int x, int y, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = pc::font8x8_glyph(static_cast<unsigned char>(text[i]));
        const int left = x + 8 * static_cast<int>(i);
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const int want = (glyph[row] >> (7 - column)) & 1;
                const int got = p.at(left + column, y + row);
                if (got != want)
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << "): character " << i
                           << " pixel (" << column << ", " << row << ") is " << got << ", not "
                           << want;
            }
    }
    return ::testing::AssertionSuccess();
}

struct Text {
    int x, y;
    std::string text;
};

// Centred on the 720-pixel screen.
Text centred(int y, const std::string& text) {
    return {360 - static_cast<int>(text.size()) * 4, y, text};
}

struct Screen {
    const char* what;
    std::string script; // ends with "pixels screen.pgm"; two Esc then leave the program
    std::vector<Text> texts;
};

// "Vertical" written downwards, each letter centred on x0 - 32 = 248.
std::vector<Text> size_dialog_texts(std::vector<Text> more) {
    std::vector<Text> texts = {centred(10, "Select Puzzle Sizes"), centred(40, "Horizontal")};
    const std::string vertical = "Vertical";
    for (std::size_t k = 0; k < vertical.size(); ++k)
        texts.push_back({244, 40 + 8 * static_cast<int>(k), std::string(1, vertical[k])});
    texts.insert(texts.end(), more.begin(), more.end());
    return texts;
}

// "Save Unfinished Puzzle" on an empty drive: the list holds only NewFile.
const std::string to_save = "key Down\nkey Down\nkey Down\nkey Enter\n";
// The pointer parked away from every text.
const std::string with_mouse = "mouse 700 340\nkey m\n";

TEST(PlayerHercules, EveryTextOfTheScreensShows) {
    const Screen screens[] = {
        {"name entry: prompt, typed characters and cursor",
         to_save + "key Enter\npixels screen.pgm\n",
         {{12, 160, "Enter file name:  "}, {156, 160, "_"}}},
        {"name entry after typing",
         to_save + "key Enter\ntype ab\npixels screen.pgm\n",
         {{12, 160, "Enter file name:  "}, {156, 160, "ab_"}}},
        {"name entry after a backspace",
         to_save + "key Enter\ntype abc\nkey Backspace\npixels screen.pgm\n",
         {{156, 160, "ab_     "}}},
        {"file menu help lines",
         to_save + "pixels screen.pgm\n",
         {centred(5, "File Selection Menu"), centred(170, "Use cursor keys to move highlight."),
          centred(180, "ENTER selects item, ESC exits.")}},
        {"file menu help lines and Cancel with the mouse",
         with_mouse + to_save + "pixels screen.pgm\n",
         {centred(170, "Move highlight with mouse."),
          centred(180, "Press button TO select."),
          {5, 160, "Cancel"}}},
        // x0 = 280: column j's numbers end at 280 + 32 j, row i's at 280.
        {"size dialog: title, labels and the highlighted headings",
         "key Enter\npixels screen.pgm\n",
         size_dialog_texts({{288, 50, "  4"}, {256, 60, "  4"}, centred(105, "Total Pieces")})},
        {"size dialog after the highlight moved",
         "key Enter\nkey Right\nkey Down\npixels screen.pgm\n",
         size_dialog_texts(
             {{288, 50, "  4"}, {320, 50, "  5"}, {256, 60, "  4"}, {256, 70, "  5"}})},
        {"size dialog with the mouse", with_mouse + "key Enter\npixels screen.pgm\n",
         size_dialog_texts({{288, 50, "  4"}, {256, 60, "  4"}, {5, 140, "Cancel"}})},
    };
    for (const Screen& s : screens) {
        PlayerRun p;
        const auto r = p.run(s.script + "key Esc\nkey Esc\n", {"--adapter", "hercules"});
        ASSERT_EQ(r.exit_code, 0) << s.what << r.err;
        const e2e::Pgm screen = p.screen("screen.pgm");
        ASSERT_EQ(screen.width, 720) << s.what;
        ASSERT_EQ(screen.height, 348) << s.what;
        for (const Text& t : s.texts)
            EXPECT_TRUE(shows_text(screen, t.x, t.y, t.text)) << s.what;
    }
}

} // namespace
