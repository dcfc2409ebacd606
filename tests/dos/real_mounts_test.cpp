// The same device faults on real file systems: a tiny tmpfs that fills up
// and a read-only bind mount.  Runs in a child with its own mount namespace;
// skipped where the system does not allow mounting.
#include "tests/dos/dos_fixture.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dos_test {
namespace {

constexpr int cannot_mount = 77;

// Each failed check sets one bit of the child's exit code.
int run_checks(const fs::path& tiny, const fs::path& frozen) {
    pc::FakeHost host;
    pc::MachineConfig config;
    config.drives = {{'C', tiny.string(), false}, {'D', frozen.string(), false}};
    pc::Dos kernel(config, host);
    dos::bind(&kernel);
    int failed = 0;
    std::uint16_t error = 0, handle = 0, done = 0;

    const std::vector<std::uint8_t> old(8192, 0x5A), huge(65536, 0xA5);
    if (!dos::save_file("OLD.DAB", old, error))
        failed |= 1;
    if (dos::save_file("OLD.DAB", huge, error) || error != dos::write_fault)
        failed |= 2;
    if (read_text(tiny / "OLD.DAB") != std::string(8192, 0x5A) ||
        std::distance(fs::directory_iterator(tiny), fs::directory_iterator()) != 1)
        failed |= 4;
    if (!dos::create_file("BIG.DAB", handle, error) ||
        dos::write_file(handle, huge.data(), 60000, done, error) || error != dos::write_fault ||
        done >= 60000)
        failed |= 8;
    dos::close_file(handle, error);

    // D: is the same folder, read-only below the DOS layer.
    if (dos::create_file("D:\\NEW.DAB", handle, error) || error != dos::write_protected)
        failed |= 16;
    if (!dos::open_file("D:\\OLD.DAB", dos::OpenMode::read_write, handle, error) ||
        dos::write_file(handle, "x", 1, done, error) || error != dos::write_protected)
        failed |= 32;
    dos::close_file(handle, error);
    if (dos::save_file("D:\\OLD.DAB", old, error) || error != dos::write_protected ||
        dos::make_directory("D:\\NEWDIR", error) || error != dos::write_protected)
        failed |= 64;
    dos::bind(nullptr);
    return failed;
}

TEST(DosRealMounts, FullAndReadOnlyFileSystemsGoThroughTheCriticalPath) {
    const test_support::TempFolder folder("tess-dos-mount");
    const fs::path& base = folder.path();
    const fs::path tiny = base / "tiny", frozen = base / "frozen";
    fs::create_directories(tiny);
    fs::create_directories(frozen);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
            mount("tmpfs", tiny.c_str(), "tmpfs", 0, "size=32k") != 0 ||
            mount(tiny.c_str(), frozen.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, frozen.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(cannot_mount);
        _exit(run_checks(tiny, frozen));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannot_mount)
        GTEST_SKIP() << "mounting is not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits)";
}

} // namespace
} // namespace dos_test
