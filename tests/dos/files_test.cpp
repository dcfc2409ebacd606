// Handles, byte counts, error numbers, and device faults through the
// critical-error path: a write-protected drive, a full disk, a missing disk.
#include "tests/dos/dos_fixture.h"

#include <cerrno>

#include <sys/stat.h>

namespace dos_test {
namespace {

// The handler is installed as a plain function address and cannot carry a fixture with it, so what
// it sees goes into namespace-level variables. These outlive a single test, which is why the
// fixture constructor resets both.
std::vector<dos::CriticalError> critical_calls;
// What record_critical answers the next time it is called. A test changes it before the request
// whose outcome it wants to steer.
dos::CriticalAction critical_answer = dos::CriticalAction::fail;

// The fault is stored as a copy, so a test can still inspect it after the request has returned.
dos::CriticalAction record_critical(const dos::CriticalError& fault) {
    critical_calls.push_back(fault);
    return critical_answer;
}

class DosFiles : public DosTest {
  protected:
    // The files are laid down before the machine starts; a test then picks start() or a
    // configuration with drives of its own.
    DosFiles() {
        critical_calls.clear();
        critical_answer = dos::CriticalAction::fail;
        write_text(c_ / "data.bin", "0123456789");
        write_text(c_ / "locked.dab", "locked");
        // Without its write bits the file must refuse read_write opens and creates with
        // access_denied, while a plain read still works.
        chmod((c_ / "locked.dab").c_str(), 0444);
        fs::create_directories(c_ / "PICS");
    }

    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failed open the caller gets whatever handle holds, which
    // starts as 0.
    std::uint16_t open(const std::string& path, dos::OpenMode mode) {
        std::uint16_t handle = 0, error = 0;
        EXPECT_TRUE(dos::open_file(path, mode, handle, error)) << path << " error " << error;
        return handle;
    }

    // Passes when the open is refused, and hands back the DOS error number for the caller to
    // compare.
    std::uint16_t open_error(const std::string& path, dos::OpenMode mode) {
        std::uint16_t handle = 0, error = 0;
        EXPECT_FALSE(dos::open_file(path, mode, handle, error)) << path;
        return error;
    }

    std::uint16_t create_error(const std::string& path) {
        std::uint16_t handle = 0, error = 0;
        EXPECT_FALSE(dos::create_file(path, handle, error)) << path;
        return error;
    }

    void close(std::uint16_t handle) {
        std::uint16_t error = 0;
        EXPECT_TRUE(dos::close_file(handle, error));
    }

    // Mounts the same folder as a write-protected A:, the sole drive, so names without a drive
    // letter resolve there too. The handler is installed after start().
    void start_read_only() {
        pc::MachineConfig config;
        config.drives = {{'A', c_.string(), true}};
        start(config);
        dos::set_critical_error_handler(record_critical);
    }
};

TEST_F(DosFiles, CreateWriteSeekReadClose) {
    start();
    std::uint16_t handle = 0, error = 0, done = 0;
    std::uint32_t position = 0;
    ASSERT_TRUE(dos::create_file("new.dab", handle, error));
    // Handles 0 to 4 belong to the standard DOS devices, so a file gets 5 or higher.
    EXPECT_GE(handle, 5);
    ASSERT_TRUE(dos::write_file(handle, "abcdef", 6, done, error));
    EXPECT_EQ(done, 6);
    ASSERT_TRUE(dos::seek_file(handle, 0, dos::SeekOrigin::end, position, error));
    EXPECT_EQ(position, 6u);
    // Four back from 6 is 2, so the next read finds just c, d, e and f although sixteen bytes are
    // asked for.
    ASSERT_TRUE(dos::seek_file(handle, -4, dos::SeekOrigin::current, position, error));
    EXPECT_EQ(position, 2u);
    char buffer[16] = {};
    ASSERT_TRUE(dos::read_file(handle, buffer, sizeof buffer, done, error));
    EXPECT_EQ(done, 4); // a short read at the end is no error
    EXPECT_EQ(std::string(buffer, done), "cdef");
    ASSERT_TRUE(dos::read_file(handle, buffer, sizeof buffer, done, error));
    // At the end of the file a read succeeds with a count of 0; the count, not an error, signals
    // the end.
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(dos::seek_file(handle, -1, dos::SeekOrigin::start, position, error));
    EXPECT_EQ(error, dos::invalid_function);
    // A write of no bytes cuts the file at the position.
    ASSERT_TRUE(dos::seek_file(handle, 3, dos::SeekOrigin::start, position, error));
    ASSERT_TRUE(dos::write_file(handle, "", 0, done, error));
    close(handle);
    // The request said new.dab, but the file created through DOS has an upper-case host name. Of
    // abcdef, the three bytes before the cut survive.
    EXPECT_EQ(read_text(c_ / "NEW.DAB"), "abc");

    // Create over an existing file empties it; the host name stays.
    write_text(c_ / "old.qms", "old contents");
    ASSERT_TRUE(dos::create_file("OLD.QMS", handle, error));
    close(handle);
    EXPECT_EQ(read_text(c_ / "old.qms"), "");
    // A second file under the DOS spelling would mean that the lookup had missed old.qms and made
    // a new file beside it.
    EXPECT_FALSE(fs::exists(c_ / "OLD.QMS"));
}

TEST_F(DosFiles, ModesAndHandlesGiveDosErrors) {
    start();
    std::uint16_t error = 0, done = 0;
    char buffer[4];
    std::uint16_t reader = open("DATA.BIN", dos::OpenMode::read);
    EXPECT_FALSE(dos::write_file(reader, "x", 1, done, error));
    EXPECT_EQ(error, dos::access_denied);
    std::uint16_t writer = open("DATA.BIN", dos::OpenMode::write);
    EXPECT_FALSE(dos::read_file(writer, buffer, 4, done, error));
    EXPECT_EQ(error, dos::access_denied);
    ASSERT_TRUE(dos::write_file(writer, "AB", 2, done, error));
    close(writer);
    close(reader);
    EXPECT_EQ(read_text(c_ / "data.bin"), "AB23456789"); // opening for writing does not truncate

    // With five standard handles and room for fifteen files, 19 is the last slot, unopened here,
    // and 200 lies past the table. 0 and 4 are standard handles with no file behind them.
    for (std::uint16_t bad : {0, 4, 19, 200}) {
        EXPECT_FALSE(dos::read_file(bad, buffer, 4, done, error)) << bad;
        EXPECT_EQ(error, dos::invalid_handle);
    }
    EXPECT_FALSE(dos::close_file(reader, error)); // closed already
    EXPECT_EQ(error, dos::invalid_handle);

    EXPECT_EQ(open_error("PICS", dos::OpenMode::read), dos::access_denied);
    EXPECT_EQ(open_error("LOCKED.DAB", dos::OpenMode::read_write), dos::access_denied);
    EXPECT_EQ(open_error("NOPE.DAB", dos::OpenMode::read), dos::file_not_found);
    // DOS access modes are 0, 1 and 2, so 7 is refused with an error of its own although the file
    // exists.
    EXPECT_EQ(open_error("DATA.BIN", dos::OpenMode(7)), dos::invalid_access_code);
    EXPECT_EQ(create_error("LOCKED.DAB"), dos::access_denied);
    EXPECT_EQ(create_error("PICS"), dos::access_denied);
    EXPECT_EQ(create_error("NUL"), dos::access_denied);
    EXPECT_EQ(create_error("A*.DAB"), dos::path_not_found);
    EXPECT_EQ(create_error("NOPE\\A.DAB"), dos::path_not_found);
    // A create that truncated first and checked permission later would have emptied the file by
    // now.
    EXPECT_EQ(read_text(c_ / "locked.dab"), "locked");
    close(open("LOCKED.DAB", dos::OpenMode::read));
}

TEST_F(DosFiles, HandleTableRunsOutAtFifteenFiles) {
    start();
    std::vector<std::uint16_t> handles;
    // One file opened fifteen times is enough, since the limit counts handles and not distinct
    // files. With the five standard handles that makes twenty.
    for (int i = 0; i < 15; ++i)
        handles.push_back(open("DATA.BIN", dos::OpenMode::read));
    EXPECT_EQ(open_error("DATA.BIN", dos::OpenMode::read), dos::too_many_open_files);
    EXPECT_EQ(create_error("MORE.DAB"), dos::too_many_open_files);
    close(handles[3]);
    // The closed slot is the sole free one, so the next open has to return the same number.
    EXPECT_EQ(open("DATA.BIN", dos::OpenMode::read), handles[3]);
}

TEST_F(DosFiles, WriteProtectedDriveCallsTheHandlerThenFails) {
    start_read_only();
    std::uint16_t handle = 0, error = 0, done = 0;
    EXPECT_EQ(create_error("A:\\NEW.DAB"), dos::write_protected);
    EXPECT_FALSE(dos::make_directory("A:\\NEWDIR", error));
    EXPECT_EQ(error, dos::write_protected);
    const auto contents = bytes_of("new");
    EXPECT_FALSE(dos::save_file("A:\\DATA.BIN", contents, error));
    EXPECT_EQ(error, dos::write_protected);
    // One report each for create_file, make_directory and save_file: the answer "fail" ends the
    // request without another try.
    ASSERT_EQ(critical_calls.size(), 3u);
    for (const dos::CriticalError& call : critical_calls) {
        EXPECT_EQ(call.code, dos::device_write_protect);
        // Fault records count drives from 0, so A: is 0, B: is 1 and C: is 2.
        EXPECT_EQ(call.drive, 0);
        EXPECT_TRUE(call.writing);
    }

    // It opens for writing as DOS's does; the write is what fails.
    ASSERT_TRUE(dos::open_file("DATA.BIN", dos::OpenMode::read_write, handle, error));
    char buffer[4];
    EXPECT_TRUE(dos::read_file(handle, buffer, 4, done, error));
    EXPECT_FALSE(dos::write_file(handle, "xx", 2, done, error));
    EXPECT_EQ(error, dos::write_protected);
    // The read passed without a report; the write added the fourth.
    EXPECT_EQ(critical_calls.size(), 4u);
    close(handle);
    EXPECT_EQ(read_text(c_ / "data.bin"), "0123456789");
    EXPECT_FALSE(fs::exists(c_ / "NEW.DAB"));
    EXPECT_FALSE(fs::exists(c_ / "NEWDIR"));

    // Retries are honoured a few times, then the request fails all the same.
    critical_calls.clear();
    critical_answer = dos::CriticalAction::retry;
    EXPECT_EQ(create_error("NEW.DAB"), dos::write_protected);
    // The lower bound shows that a retry really repeats the attempt, the upper one that the
    // repeats are limited. Without a limit, a handler that keeps answering "retry" would hang the
    // program.
    EXPECT_GT(critical_calls.size(), 1u);
    EXPECT_LT(critical_calls.size(), 20u);

    // Without a handler DOS's own fails the request.
    critical_calls.clear();
    // Installing a handler returns the one it replaces; a null pointer goes back to the default.
    EXPECT_EQ(dos::set_critical_error_handler(nullptr), &record_critical);
    EXPECT_EQ(create_error("NEW.DAB"), dos::write_protected);
    EXPECT_TRUE(critical_calls.empty());
}

TEST_F(DosFiles, FullDiskWritesWhatFitsAndFails) {
    start();
    dos::set_critical_error_handler(record_critical);
    std::size_t room = 5;
    // The hook can return a host error number to make a call fail, or lower count to shorten it.
    // Returning 0 without touching count lets the call go ahead as it is.
    dos::set_fault_hook([&](dos::SystemCall call, std::size_t& count) {
        if (call != dos::SystemCall::write)
            return 0;
        if (room == 0)
            return ENOSPC;
        // For the ten-byte write, count drops from 10 to 5 and room to 0. The attempt to write the
        // other five bytes then meets ENOSPC.
        count = std::min(count, room);
        room -= count;
        return 0;
    });
    std::uint16_t handle = 0, error = 0, done = 0;
    ASSERT_TRUE(dos::create_file("FULL.DAB", handle, error));
    EXPECT_FALSE(dos::write_file(handle, "0123456789", 10, done, error));
    EXPECT_EQ(error, dos::write_fault);
    // The count is filled in on failure too, so the caller can tell how much reached the disk.
    EXPECT_EQ(done, 5);
    ASSERT_EQ(critical_calls.size(), 1u);
    EXPECT_EQ(critical_calls[0].code, dos::device_write_fault);
    EXPECT_EQ(critical_calls[0].drive, 2);
    close(handle);
    EXPECT_EQ(read_text(c_ / "FULL.DAB"), "01234");

    // An answer of "ignore" must not turn the lost bytes into a success.
    critical_answer = dos::CriticalAction::ignore;
    ASSERT_TRUE(dos::open_file("FULL.DAB", dos::OpenMode::write, handle, error));
    // room is still 0, so this single byte meets ENOSPC at once.
    EXPECT_FALSE(dos::write_file(handle, "x", 1, done, error));
    close(handle);
}

TEST_F(DosFiles, MissingFolderIsADriveThatIsNotReady) {
    pc::MachineConfig config;
    // The floppy folder has not been created yet, and the machine must start all the same.
    config.drives = {{'C', c_.string(), false}, {'B', (base_ / "floppy").string(), false}};
    start(config);
    dos::set_critical_error_handler(record_critical);
    std::uint16_t error = 0;
    EXPECT_FALSE(dos::find_first("B:*.*", 0, error));
    EXPECT_EQ(error, dos::drive_not_ready);
    ASSERT_EQ(critical_calls.size(), 1u);
    EXPECT_EQ(critical_calls[0].code, dos::device_not_ready);
    EXPECT_EQ(critical_calls[0].drive, 1);
    EXPECT_EQ(open_error("B:X.DAB", dos::OpenMode::read), dos::drive_not_ready);

    write_text(base_ / "floppy" / "x.dab", "disk in"); // the disk goes in
    // No restart comes in between, so whether a drive is ready has to be found out per request and
    // not fixed at start.
    EXPECT_EQ(dos_contents("B:X.DAB"), "disk in");
}

TEST_F(DosFiles, HostFaultsMapToDosErrors) {
    start();
    dos::set_critical_error_handler(record_critical);
    struct Case {
        int host_error;
        std::uint16_t dos_error;
        // Whether the fault goes through the critical-error handler first or comes straight back
        // as an error number.
        bool critical;
    };
    const Case cases[] = {
        {EACCES, dos::access_denied, false},
        {EMFILE, dos::too_many_open_files, false},
        {EROFS, dos::write_protected, true},
        {EIO, dos::read_fault, true},
    };
    for (const Case& c : cases) {
        critical_calls.clear();
        // Failing just the read calls lets the open before them succeed, so the error can come
        // from read_file alone.
        dos::set_fault_hook([&](dos::SystemCall call, std::size_t&) {
            return call == dos::SystemCall::read ? c.host_error : 0;
        });
        std::uint16_t handle = open("DATA.BIN", dos::OpenMode::read), error = 0, done = 0;
        char buffer[4];
        EXPECT_FALSE(dos::read_file(handle, buffer, 4, done, error)) << c.host_error;
        EXPECT_EQ(error, c.dos_error) << c.host_error;
        EXPECT_EQ(critical_calls.size(), c.critical ? 1u : 0u) << c.host_error;
        // An empty hook removes the fault before the file is closed and the next case begins.
        dos::set_fault_hook({});
        close(handle);
    }
}

} // namespace
} // namespace dos_test
