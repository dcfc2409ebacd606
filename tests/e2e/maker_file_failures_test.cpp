// The maker's loads and saves that fail, end to end: a message box over the
// picture until a key, and after a device error's I/O error box the picture
// back on the screen once the command has ended.
#include <gtest/gtest.h>

#include <filesystem>

#include "maker_functions_support.h"

namespace {

using namespace maker_e2e;
using e2e::count_colour;
using e2e::shows_desktop;
namespace fs = std::filesystem;

// The message box: byte column 6 (pixel 24), line 80, 34 columns, 5 rows.
constexpr int box_left = 24, box_right = 24 + 34 * 8 - 1, box_top = 80, box_bottom = 119;

// Pixels of lines 11-199 that differ from the picture (the bar's drawing
// blackens the two bottom corners).
int differences_below_bar(const e2e::Pgm& screen, const Picture& picture) {
    int n = 0;
    for (int y = 11; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            n += screen.at(x, y) != picture.pixel(x, y) && !(y == 199 && x % 319 == 0);
    return n;
}

// The white box with the error icon and dark text on both of its lines.
void expect_message_box(const e2e::Pgm& screen) {
    ASSERT_EQ(screen.width, 320);
    EXPECT_EQ(count_colour(screen, 3, box_left, box_top, box_right, box_top), 34 * 8);
    EXPECT_GT(count_colour(screen, 1, 32, 85, 54, 97), 60); // the icon
    EXPECT_GT(count_colour(screen, 0, 64, 88, 260, 95), 40);
    EXPECT_GT(count_colour(screen, 0, 64, 96, 200, 103), 40);
}

Picture test_picture() {
    Picture picture;
    picture.stamp(2, 2, 2, 1, 2, 9, 30);
    return picture;
}

TEST(MakerFileFailures, SavingOverAReadOnlyFileIsReportedAndChangesNothing) {
    MakerRun maker;
    const Picture picture = test_picture();
    const std::string out = maker.drive + "/OUT.DAB";
    test_support::write_text(out, binary_text(picture.bytes));
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Load OUT.DAB (read-only files load), then save over it with " Yes".
    maker.run(std::string(start_keys) + "key Ctrl+l\nkey Enter\n" +
              "key Ctrl+s\nkey Enter\nkey Enter\nwait 50\npixels message.pgm\n" +
              "key Enter\nwait 50\npixels after.pgm\n");
    EXPECT_EQ(maker.result.exit_code, 3) << maker.result.err;
    expect_message_box(e2e::read_pgm(maker.dir.file("message.pgm")));
    // The key closed it: the picture as it was.
    EXPECT_EQ(differences_below_bar(e2e::read_pgm(maker.dir.file("after.pgm")), picture), 0);
    EXPECT_EQ(test_support::read_text(out), binary_text(picture.bytes));
}

TEST(MakerFileFailures, LoadingATypedNameThatIsNotThereIsReported) {
    MakerRun maker;
    // The folder is empty, so the buttons have the focus: down to the name
    // field.  Afterwards Ctrl+S must do nothing: saving stays disabled.
    maker.run(std::string(start_keys) + "key Ctrl+l\nkey Down x5\nkey Enter\n" +
              "type MISSING.DAB\nkey Enter\nwait 50\npixels message.pgm\n" +
              "key Enter\nwait 50\npixels after.pgm\nkey Ctrl+s\nwait 50\npixels later.pgm\n");
    EXPECT_EQ(maker.result.exit_code, 3) << maker.result.err;
    expect_message_box(e2e::read_pgm(maker.dir.file("message.pgm")));
    const e2e::Pgm after = e2e::read_pgm(maker.dir.file("after.pgm"));
    EXPECT_TRUE(shows_desktop(after, 0, 11, 319, 199));
    EXPECT_EQ(e2e::read_pgm(maker.dir.file("later.pgm")).pixels, after.pixels);
}

TEST(MakerFileFailures, AfterTheIoErrorBoxThePictureIsBack) {
    MakerRun maker;
    const std::string disk = maker.dir.file("D");
    fs::create_directories(disk);
    const Picture picture = test_picture();
    test_support::write_text(disk + "/START.DAB", binary_text(picture.bytes));
    // From the write-protected D: load START.DAB, then save NEW there: the
    // I/O error box over the desktop, OK, and no message box after it.
    maker.run(std::string(start_keys) + "key Ctrl+l\nkey Enter\n" +
                  "key Ctrl+s\nkey Right\nkey Down x5\nkey Enter\ntype NEW\nkey Enter\n" +
                  "wait 50\npixels error.pgm\nkey Enter\nwait 50\npixels after.pgm\n",
              {"--drive", "D=" + disk + ":ro", "--cd", "D:\\"});
    EXPECT_EQ(maker.result.exit_code, 3) << maker.result.err;
    const e2e::Pgm error = e2e::read_pgm(maker.dir.file("error.pgm"));
    ASSERT_EQ(error.width, 320);
    EXPECT_TRUE(shows_desktop(error, 0, 11, 99, 199));
    EXPECT_EQ(differences_below_bar(e2e::read_pgm(maker.dir.file("after.pgm")), picture), 0);
    EXPECT_FALSE(fs::exists(disk + "/NEW.DAB"));
}

// A name held by a link that leads off the drive: the save is refused with
// the short "access denied" (no claim about the folder), and the file the
// link leads to is left alone.
TEST(MakerFileFailures, SavingUnderALinkThatLeadsOffTheDriveIsDenied) {
    MakerRun maker;
    const Picture picture = test_picture();
    test_support::write_text(maker.drive + "/START.DAB", binary_text(picture.bytes));
    const std::string outside = maker.dir.file("OUTSIDE.DAB");
    test_support::write_text(outside, "not the maker's");
    fs::create_symlink(outside, maker.drive + "/OUT.DAB");
    maker.run(std::string(start_keys) + "key Ctrl+l\nkey Enter\n" +
              "key Ctrl+s\nkey Right\nkey Down x5\nkey Enter\ntype OUT\nkey Enter\n" +
              "wait 50\npixels message.pgm\nkey Enter\n");
    EXPECT_EQ(maker.result.exit_code, 3) << maker.result.err;
    const e2e::Pgm message = e2e::read_pgm(maker.dir.file("message.pgm"));
    expect_message_box(message);
    // The reason's line ends with the 13 characters of "access denied".
    EXPECT_EQ(count_colour(message, 0, 64 + 14 * 8, 96, box_right - 8, 103), 0);
    EXPECT_EQ(test_support::read_text(outside), "not the maker's");
}

} // namespace
