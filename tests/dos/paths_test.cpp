// Paths resolved against mounted folders, good ones and hostile ones.
#include "tests/dos/dos_fixture.h"

#include <sys/stat.h>

namespace dos_test {
namespace {

// Fixture with a C: folder, a D: folder and a third one, outside, that is not mounted and must
// stay out of reach.
class DosPaths : public DosTest {
  protected:
    DosPaths() {
        write_text(c_ / "readme.txt", "readme");
        write_text(c_ / "Holiday Photo.pic", "holiday");
        write_text(c_ / "PICS" / "a.pic", "a in pics");
        write_text(c_ / "PICS" / "SUB" / "deep.pic", "deep");
        write_text(base_ / "outside" / "secret.pic", "secret");
        write_text(base_ / "d" / "x.txt", "d file");
        fs::create_directories(base_ / "d" / "subd");
        // This link ends inside the drive and may be followed; those into ../outside may not.
        fs::create_directory_symlink("PICS", c_ / "piclink");
        fs::create_symlink("../outside/secret.pic", c_ / "secret.lnk");
        fs::create_directory_symlink("../outside", c_ / "outlink");
        fs::create_symlink(c_ / "readme.txt", c_ / "abs.lnk"); // absolute: refused too
        fs::create_symlink("../outside/secret.pic", c_ / "OUT.LNK");
        // A named pipe is neither file nor directory, and opening one for reading can block until
        // a writer appears.
        mkfifo((c_ / "pipe").c_str(), 0666);
    }

    // With no start directory given, C: is the current drive at its root.
    void start_two_drives(const std::string& start_directory = "") {
        pc::MachineConfig config;
        config.drives = {{'C', c_.string(), false}, {'D', (base_ / "d").string(), false}};
        config.start_directory = start_directory;
        start(config);
    }

    // Drive 0 means the current one and 1 means A:. A failure comes back as text, so one
    // comparison covers both outcomes.
    std::string cwd(int drive = 0) {
        std::string directory;
        std::uint16_t error = 0;
        return dos::get_current_directory(drive, directory, error)
                   ? directory
                   : "error " + std::to_string(error);
    }

    bool cd(const std::string& path, std::uint16_t& error) {
        return dos::change_directory(path, error);
    }
};

TEST_F(DosPaths, OpenResolvesGoodPathsAndRefusesHostileOnes) {
    start_two_drives();
    // The path is a std::string and not a char pointer because one case carries a zero byte in the
    // middle.
    struct Case {
        std::string path;
        std::string contents; // or "error N"
    };
    // In DOS numbering 2 is file not found, 3 path not found, 5 access denied and 15 invalid
    // drive. A fault in a folder along the way gives 3, one in the last name usually 2. The length
    // 15 in the zero-byte case covers README.TXT, the zero and the four characters after it.
    const Case cases[] = {
        {"README.TXT", "readme"},
        {"readme.txt", "readme"},
        {"C:\\README.TXT", "readme"},
        {"c:/readme.txt", "readme"},
        {"HOLIDA~1.PIC", "holiday"},
        {"PICS\\A.PIC", "a in pics"},
        {"\\PICS\\SUB\\DEEP.PIC", "deep"},
        {"PICS\\SUB\\..\\A.PIC", "a in pics"},
        {"PICS\\.\\A.PIC", "a in pics"},
        {"PICLINK\\A.PIC", "a in pics"}, // a link that stays inside the drive
        {"D:\\X.TXT", "d file"},
        {"D:X.TXT", "d file"},
        {std::string("README.TXT\0..\\x", 15), "readme"}, // DOS strings end at the zero
        {"..\\OUTSIDE\\SECRET.PIC", "error 3"},
        {"\\..\\OUTSIDE\\SECRET.PIC", "error 3"},
        {"PICS\\..\\..\\OUTSIDE\\SECRET.PIC", "error 3"},
        {"OUTLINK\\SECRET.PIC", "error 3"},
        {"SECRET.LNK", "error 2"},
        {"ABS.LNK", "error 2"},
        {"PIPE", "error 2"},
        {"/etc/passwd", "error 3"},
        {"Q:\\X", "error 15"},
        {"1:X", "error 15"},
        {"CON", "error 5"},
        {"PICS\\NUL.DAB", "error 5"},
        {"NUL\\X", "error 3"},
        {"A|B", "error 2"},
        {"PICS\\\\A.PIC", "error 3"},
        {"PICS\\A.PIC\\", "error 2"},
        {"", "error 2"},
        {"PICS", "error 5"},
        {"..", "error 5"},
        {"NOPE\\A.PIC", "error 3"},
        {"NOPE.PIC", "error 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos_contents(c.path), c.contents) << c.path;
}

TEST_F(DosPaths, ListingShowsOnlyWhatStaysInside) {
    start();
    // Links that lead outside, the absolute link and the pipe are left out, matching what open
    // refuses. PICLINK stays because its target is inside.
    EXPECT_EQ(listing("*.*", dos::attr_directory),
              (std::vector<std::string>{"HOLIDA~1.PIC", "PICLINK", "PICS", "README.TXT"}));
}

TEST_F(DosPaths, ChangeDirectoryWalksTheTreeAndStopsAtTheRoot) {
    start_two_drives();
    std::uint16_t error = 0;
    EXPECT_FALSE(cd("..", error));
    EXPECT_EQ(error, dos::path_not_found);
    EXPECT_EQ(cwd(), "");

    EXPECT_TRUE(cd("pics", error));
    EXPECT_EQ(cwd(), "PICS");
    EXPECT_TRUE(cd("SUB\\", error));
    EXPECT_EQ(cwd(), "PICS\\SUB");
    // Two levels down, three steps up would pass the root. The whole change is refused and the
    // directory stays where it was, not at the last level reached.
    EXPECT_FALSE(cd("..\\..\\..", error));
    EXPECT_EQ(error, dos::path_not_found);
    EXPECT_EQ(cwd(), "PICS\\SUB");
    EXPECT_EQ(dos_contents("..\\A.PIC"), "a in pics");
    EXPECT_TRUE(cd("..\\..", error));
    EXPECT_EQ(cwd(), "");

    // A file, a device, a wildcard and an empty path all give path_not_found here, unlike open,
    // which tells them apart.
    for (const char* bad : {"OUTLINK", "README.TXT", "NOPE", "CON", "", "A*"}) {
        EXPECT_FALSE(cd(bad, error)) << bad;
        EXPECT_EQ(error, dos::path_not_found) << bad;
    }
    EXPECT_FALSE(cd("E:\\", error));
    EXPECT_EQ(error, dos::invalid_drive);
    EXPECT_TRUE(cd("\\PICS\\SUB", error));
    EXPECT_TRUE(cd("\\", error));
    EXPECT_EQ(cwd(), "");
}

TEST_F(DosPaths, EachDriveKeepsItsOwnDirectory) {
    start_two_drives();
    std::uint16_t error = 0;
    EXPECT_TRUE(cd("PICS", error));
    // A path with a drive changes that drive's directory, not the current drive.
    EXPECT_TRUE(cd("D:\\SUBD", error));
    // Two numberings meet here: the current drive counts from 0, so C: is 2, while
    // get_current_directory takes 3 for C: and 4 for D:.
    EXPECT_EQ(dos::get_current_drive(), 2);
    EXPECT_EQ(cwd(0), "PICS");
    EXPECT_EQ(cwd(3), "PICS");
    EXPECT_EQ(cwd(4), "SUBD");
    EXPECT_EQ(cwd(5), "error 15");
    // A drive letter without a backslash starts from that drive's own directory, so this climbs
    // from SUBD to the root of D:.
    EXPECT_EQ(dos_contents("D:..\\X.TXT"), "d file");

    // The return value is the number of drive letters, not the drive selected; 3 selects D:.
    EXPECT_EQ(dos::select_drive(3), 5); // LASTDRIVE=E
    EXPECT_EQ(dos::get_current_drive(), 3);
    EXPECT_EQ(cwd(0), "SUBD");
    EXPECT_EQ(dos::select_drive(7), 5); // not mounted: nothing changes
    EXPECT_EQ(dos::get_current_drive(), 3);
}

TEST_F(DosPaths, StartDirectoryChoosesDriveAndFolder) {
    start_two_drives("C:\\PICS\\SUB");
    EXPECT_EQ(dos::get_current_drive(), 2);
    EXPECT_EQ(cwd(), "PICS\\SUB");
    start_two_drives("d:\\subd");
    EXPECT_EQ(dos::get_current_drive(), 3);
    EXPECT_EQ(cwd(), "SUBD");
    // The second start begins afresh: C: is back at its root and no longer in PICS\\SUB.
    EXPECT_EQ(cwd(3), "");

    pc::MachineConfig config;
    config.drives = {{'C', c_.string(), false}};
    config.start_directory = "C:\\NOPE";
    EXPECT_EQ(dos::config_problem(config), "start directory C:\\NOPE does not exist");
    config.start_directory = "C:\\PICS";
    EXPECT_EQ(dos::config_problem(config), "");
    // The lower-case letter must count as the same drive as the C: already in the list.
    config.drives.push_back({'c', (base_ / "d").string(), false});
    EXPECT_EQ(dos::config_problem(config), "drive C: is mounted twice");
    config.drives = {{'A', (base_ / "missing").string(), false}};
    // The wording is left open here; a non-empty text is what marks the configuration as unusable.
    EXPECT_NE(dos::config_problem(config), "");
}

TEST_F(DosPaths, DriveOptionsParse) {
    pc::DriveMount mount;
    std::string problem;
    ASSERT_TRUE(dos::parse_drive_mount("a=/tmp/floppy:ro", mount, problem));
    EXPECT_EQ(mount.letter, 'A');
    EXPECT_EQ(mount.host_dir, "/tmp/floppy");
    EXPECT_TRUE(mount.read_only);
    // A colon inside the folder name belongs to it; only the ending :ro is taken off as an option.
    ASSERT_TRUE(dos::parse_drive_mount("D=c:/x", mount, problem));
    EXPECT_EQ(mount.host_dir, "c:/x");
    EXPECT_FALSE(mount.read_only);
    // These lack a folder, have two letters, or use a digit as the drive. In C=:ro nothing is left
    // once the option is removed.
    for (const char* bad : {"", "C", "C=", "CC=/x", "1=/x", "C=:ro"})
        EXPECT_FALSE(dos::parse_drive_mount(bad, mount, problem)) << bad;
}

TEST_F(DosPaths, MakeDirectoryFollowsDosRules) {
    start();
    std::uint16_t error = 0;
    EXPECT_TRUE(dos::make_directory("new", error));
    EXPECT_TRUE(fs::is_directory(c_ / "NEW"));
    EXPECT_TRUE(dos::make_directory("PICS\\SUB\\DEEPER", error));
    EXPECT_TRUE(fs::is_directory(c_ / "PICS" / "SUB" / "DEEPER"));
    struct Case {
        const char* path;
        std::uint16_t error;
    };
    // A name that exists in some form gives access_denied, even the link out.lnk whose target is
    // outside. A bad name or an unreachable parent gives path_not_found.
    const Case cases[] = {
        {"NEW", dos::access_denied},         {"readme.txt", dos::access_denied},
        {"CON", dos::access_denied},         {"A|B", dos::path_not_found},
        {"..\\X", dos::path_not_found},      {"NOPE\\X", dos::path_not_found},
        {"OUTLINK\\X", dos::path_not_found}, {"out.lnk", dos::access_denied},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(dos::make_directory(c.path, error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    // This is where ..\\X would have landed had the climb above the root been followed.
    EXPECT_FALSE(fs::exists(base_ / "X"));
}

TEST_F(DosPaths, DirectoriesDeeperThanDosCanNameAreRefused) {
    start();
    std::uint16_t error = 0;
    std::string path;
    for (int depth = 0; depth < 7; ++depth) { // 7 * 8 + 6 separators = 62 characters
        if (!path.empty())
            path += '\\';
        path.append(8, char('A' + depth));
        ASSERT_TRUE(dos::make_directory(path, error)) << path;
    }
    ASSERT_TRUE(cd(path, error));
    // A backslash and eight more letters would bring the path from 62 to 71 characters, beyond the
    // 64 or so that DOS allows for a directory.
    EXPECT_FALSE(dos::make_directory("HHHHHHHH", error));
    EXPECT_EQ(error, dos::path_not_found);
    fs::path host = c_;
    for (int depth = 0; depth < 8; ++depth)
        host /= std::string(8, char('A' + depth));
    // The host can hold the eighth level, so it is created there directly. This shows that the
    // refusal below comes from the length and not from a missing folder.
    fs::create_directories(host);
    EXPECT_FALSE(cd("HHHHHHHH", error));
    EXPECT_EQ(error, dos::path_not_found);
}

} // namespace
} // namespace dos_test
