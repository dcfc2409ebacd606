// Folder listings are kept between requests only while the folder is
// unchanged: whatever changes it, from the host or through DOS, shows at the
// next request.
#include <fcntl.h>
#include <sys/stat.h>

#include "tests/dos/dos_fixture.h"

namespace dos_test {
namespace {

// Dates the folder's change times a minute back, so its listing may be kept.
void age(const fs::path& folder) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

void host_file(const fs::path& path) {
    write_text(path, "x");
}

TEST_F(DosTest, KeptListingsFollowEveryChange) {
    host_file(c_ / "A.PIC");
    start();
    age(c_);
    EXPECT_EQ(dos_contents("C:\\A.PIC"), "x"); // lists and keeps the folder
    EXPECT_EQ(listing("*.*", 0), (std::vector<std::string>{"A.PIC"}));

    host_file(c_ / "B.PIC"); // a change from outside
    EXPECT_EQ(listing("*.*", 0), (std::vector<std::string>{"A.PIC", "B.PIC"}));
    age(c_);
    EXPECT_EQ(listing("*.*", 0), (std::vector<std::string>{"A.PIC", "B.PIC"}));

    std::uint16_t handle = 0, error = 0;
    ASSERT_TRUE(dos::create_file("C:\\NEW.QMS", handle, error)); // a change through DOS
    ASSERT_TRUE(dos::close_file(handle, error));
    EXPECT_EQ(listing("*.*", 0), (std::vector<std::string>{"A.PIC", "B.PIC", "NEW.QMS"}));

    age(c_);
    EXPECT_EQ(listing("*.*", 0).size(), 3u);
    fs::remove(c_ / "A.PIC");
    EXPECT_EQ(listing("*.*", 0), (std::vector<std::string>{"B.PIC", "NEW.QMS"}));
    EXPECT_EQ(dos_contents("C:\\A.PIC"), "error 2");
}

} // namespace
} // namespace dos_test
