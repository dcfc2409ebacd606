// The loss-free save: whatever fails half-way, the old file stays whole and
// no temporary file is left behind.
#include "tests/dos/dos_fixture.h"
#include "tests/support/ended_process.h"

#include <cerrno>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dos_test {
namespace {

// Runs dos::save_file on a scratch drive C: and checks each outcome twice: by the DOS error code
// it returns, and from the host side by file contents, names and permissions. Before each test the
// fixture writes party.dab, starts the kernel and installs a handler that counts critical errors
// in the shared critical_count and answers fail. The tests then cover plain replacement, host
// faults injected through a hook, refused paths, and the removal of temporary files whose process
// has ended.
int critical_count = 0;

dos::CriticalAction count_critical(const dos::CriticalError&) {
    ++critical_count;
    return dos::CriticalAction::fail;
}

class DosSave : public DosTest {
  protected:
    DosSave() {
        // The counter is global and outlives the fixture, so a count left by an earlier test is
        // cleared here.
        critical_count = 0;
        // The host name is lower case while the tests save to PARTY.DAB. The text is longer than
        // "new", so overwriting in place without truncating would leave a tail that the content
        // check catches.
        write_text(c_ / "party.dab", "the old picture, longer than the new one");
        chmod((c_ / "party.dab").c_str(), 0640);
        start();
        dos::set_critical_error_handler(count_critical);
    }

    // A set, because directory iteration has no fixed order. Temporary files are listed too, so a
    // leftover makes the comparisons fail.
    std::set<std::string> host_names() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(c_))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(DosSave, ReplacesTheWholeFileUnderItsHostName) {
    std::uint16_t error = 0;
    ASSERT_TRUE(dos::save_file("PARTY.DAB", bytes_of("new"), error));
    EXPECT_EQ(read_text(c_ / "party.dab"), "new");
    // Mode 0640 must survive the replacement; a new file with a default mode such as 0644 would
    // fail here.
    EXPECT_EQ(fs::status(c_ / "party.dab").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(dos::save_file("C:\\NEW.DAB", bytes_of("fresh"), error));
    EXPECT_EQ(read_text(c_ / "NEW.DAB"), "fresh");
    EXPECT_EQ(host_names(), (std::set<std::string>{"party.dab", "NEW.DAB"}));
}

TEST_F(DosSave, FailureHalfWayLeavesTheOldFileWhole) {
    struct Case {
        const char* what;
        dos::SystemCall call;
        int host_error;
        std::size_t allowed_bytes; // for writes: what fits before the fault
        std::uint16_t dos_error;
        bool critical;
    };
    // The two rename rows differ only in errno: EIO must reach the critical handler, while EACCES
    // must come back as a plain access_denied without it.
    const Case cases[] = {
        {"temp file cannot be made", dos::SystemCall::open, ENOSPC, 0, dos::write_fault, true},
        {"disk fills up", dos::SystemCall::write, ENOSPC, 3, dos::write_fault, true},
        {"write fails", dos::SystemCall::write, EIO, 0, dos::write_fault, true},
        {"flush fails", dos::SystemCall::fsync, EIO, 0, dos::write_fault, true},
        {"close fails", dos::SystemCall::close, EIO, 0, dos::write_fault, true},
        {"rename fails", dos::SystemCall::rename, EIO, 0, dos::write_fault, true},
        {"rename refused", dos::SystemCall::rename, EACCES, 0, dos::access_denied, false},
        {"folder became read-only", dos::SystemCall::open, EROFS, 0, dos::write_protected, true},
    };
    const std::string old = read_text(c_ / "party.dab");
    const std::set<std::string> before = host_names();
    for (const Case& c : cases) {
        critical_count = 0;
        std::size_t room = c.allowed_bytes;
        dos::set_fault_hook([&](dos::SystemCall call, std::size_t& count) {
            if (call != c.call)
                return 0;
            // For the "disk fills up" row, a write offering all 13 bytes of "a new picture" is cut
            // to 3 and room falls to 0, so the next write gets ENOSPC. Rows with 0 allowed bytes
            // fail at their first write.
            if (call == dos::SystemCall::write && room > 0) {
                count = std::min(count, room);
                room -= count;
                return 0;
            }
            return c.host_error;
        });
        std::uint16_t error = 0;
        EXPECT_FALSE(dos::save_file("PARTY.DAB", bytes_of("a new picture"), error)) << c.what;
        // The hook refers to this iteration's room and c, so it must be gone before they go out of
        // scope.
        dos::set_fault_hook({});
        EXPECT_EQ(error, c.dos_error) << c.what;
        EXPECT_EQ(critical_count, c.critical ? 1 : 0) << c.what;
        EXPECT_EQ(read_text(c_ / "party.dab"), old) << c.what;
        EXPECT_EQ(host_names(), before) << c.what;
    }
}

TEST_F(DosSave, RefusesWhatDosWouldRefuse) {
    write_text(c_ / "locked.dab", "locked");
    // The host lets a rename replace a 0444 file, as that needs write permission on the folder
    // only, so the refusal must come from the DOS layer.
    chmod((c_ / "locked.dab").c_str(), 0444);
    fs::create_directories(c_ / "PICS");
    struct Case {
        const char* path;
        std::uint16_t error;
    };
    const Case cases[] = {
        {"LOCKED.DAB", dos::access_denied},   {"PICS", dos::access_denied},
        {"CON.DAB", dos::access_denied},      {"A?.DAB", dos::path_not_found},
        {"NOPE\\A.DAB", dos::path_not_found}, {"..\\A.DAB", dos::path_not_found},
        {"Q:\\A.DAB", dos::invalid_drive},
    };
    for (const Case& c : cases) {
        std::uint16_t error = 0;
        EXPECT_FALSE(dos::save_file(c.path, bytes_of("x"), error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    EXPECT_EQ(read_text(c_ / "locked.dab"), "locked");
    // Drive C: is a folder inside base_, so "..\A.DAB" escaping the drive's root would land here.
    EXPECT_FALSE(fs::exists(base_ / "A.DAB"));
}

TEST_F(DosSave, NextSaveRemovesTemporariesOfKilledSaves) {
    const std::string dead = std::to_string(test_support::pid_of_an_ended_process());
    const std::string alive = std::to_string(getppid());
    const std::string self = std::to_string(getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // Removal needs both the exact name pattern, with a process number and a counter, and a
    // process that has ended.
    const Case cases[] = {
        {".tess~" + dead + "-0.tmp", true},
        {".tess~" + dead + "-17.tmp", true},
        {".tess~" + alive + "-0.tmp", false}, // may be a save in progress
        {".tess~" + self + "-99.tmp", false},
        {".tess~" + dead + ".tmp", false}, // not the programs' pattern
        {".tess~" + dead + "-0.tmp.keep", false},
        {".tess~x" + dead + "-0.tmp", false},
        {"tess~" + dead + "-0.tmp", false},
    };
    for (const Case& c : cases)
        write_text(c_ / c.name, "half a picture");
    fs::create_directories(c_ / (".tess~" + dead + "-1.tmp")); // a folder is never ours
    fs::create_directories(c_ / "PICS");
    write_text(c_ / "PICS" / (".tess~" + dead + "-2.tmp"), "another folder's");

    std::uint16_t error = 0;
    ASSERT_TRUE(dos::save_file("PARTY.DAB", bytes_of("new"), error));
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(c_ / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(c_ / (".tess~" + dead + "-1.tmp")));
    EXPECT_TRUE(fs::exists(c_ / "PICS" / (".tess~" + dead + "-2.tmp")));
    EXPECT_EQ(read_text(c_ / "party.dab"), "new");

    // A save into the other folder tidies that one too.
    ASSERT_TRUE(dos::save_file("PICS\\NEW.DAB", bytes_of("x"), error));
    EXPECT_FALSE(fs::exists(c_ / "PICS" / (".tess~" + dead + "-2.tmp")));
}

} // namespace
} // namespace dos_test
