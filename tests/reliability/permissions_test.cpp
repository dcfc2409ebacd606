// Folders the user may not read, on the real file system: as root nothing
// is refused, so the checks run in a child that has become an ordinary user.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_bind.h"
#include "tests/platform/fake_host.h"
#include "tests/reliability/fault_plan.h"
#include "tests/support/ordinary_user.h"

namespace {

using namespace reliability;
namespace dos = pc::dos;

// Each failed check sets one bit of the child's exit code.
int run_checks(const fs::path& drive) {
    pc::FakeHost host;
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', drive.string(), false});
    pc::Dos kernel(config, host);
    dos::bind(&kernel);
    int failed = 0;
    std::uint16_t error = 0;
    dos::FindRecord record{};
    dos::set_disk_transfer_area(&record);
    // Listed, but neither entered nor searched: denied, not "not found".
    if (!dos::find_first("*.*", dos::attr_directory, error))
        failed |= 1;
    if (dos::change_directory("LOCKED", error) || error != dos::access_denied)
        failed |= 2;
    if (dos::find_first("LOCKED\\*.*", 0, error) || error != dos::access_denied)
        failed |= 4;
    if (dos::change_directory("PASSONLY", error) || error != dos::access_denied)
        failed |= 8;
    if (!dos::change_directory("OPEN", error) || !dos::find_first("*.*", 0, error))
        failed |= 16;
    dos::set_disk_transfer_area(nullptr);
    dos::bind(nullptr);
    return failed;
}

TEST(Permissions, FoldersThatMayNotBeReadAreDeniedNotMissing) {
    Folder base("tess-rel-perm");
    const fs::path drive = base.path() / "c";
    for (const char* name : {"LOCKED", "PASSONLY", "OPEN"}) {
        fs::create_directories(drive / name);
        write_text(drive / name / "A.PIC", "picture");
    }
    fs::permissions(base.path(), fs::perms::owner_all | fs::perms::group_exec |
                                     fs::perms::others_exec | fs::perms::group_read |
                                     fs::perms::others_read);
    fs::permissions(drive / "LOCKED", fs::perms::none);
    fs::permissions(drive / "PASSONLY",
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const auto run = test_support::run_as_ordinary_user([&] { return run_checks(drive); });
    fs::permissions(drive / "LOCKED", fs::perms::owner_all);
    if (!run.ran)
        GTEST_SKIP() << run.why;
    EXPECT_EQ(run.failed, 0) << "failed checks (bits)";
}

} // namespace
