// DOS file services over host folders mounted as drives.  Calls look like
// the int 21h requests they model: a bool for the carry flag (true = done)
// and a DOS error number on failure.  Paths are DOS paths ("C:\\PICS\\A.PIC",
// "..\\X", "*.NAM"); they never reach the host file system as text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/machine_types.h"

namespace pc::dos {

// DOS error numbers returned in AX with carry set.
enum Error : std::uint16_t {
    ok = 0,
    invalid_function = 1,
    file_not_found = 2,
    path_not_found = 3,
    too_many_open_files = 4,
    access_denied = 5,
    invalid_handle = 6,
    invalid_access_code = 12,
    invalid_drive = 15,
    current_directory = 16,
    no_more_files = 18,
    write_protected = 19, // device errors (critical-error codes + 19)
    drive_not_ready = 21,
    sector_not_found = 27,
    write_fault = 29, // also what a full disk gives
    read_fault = 30,
    general_failure = 31,
};

// Critical-error (int 24h) device error codes, as the handler sees them.
enum DeviceError : std::uint8_t {
    device_write_protect = 0x00,
    device_not_ready = 0x02,
    device_write_fault = 0x0A,
    device_read_fault = 0x0B,
    device_general_failure = 0x0C,
};

enum class CriticalAction { ignore, retry, abort, fail };
struct CriticalError {
    DeviceError code;
    int drive; // 0 = A
    bool writing;
};
using CriticalErrorHandler = CriticalAction (*)(const CriticalError&);

// Attribute bits.
constexpr std::uint8_t attr_read_only = 0x01;
constexpr std::uint8_t attr_hidden = 0x02;
constexpr std::uint8_t attr_system = 0x04;
constexpr std::uint8_t attr_volume = 0x08;
constexpr std::uint8_t attr_directory = 0x10;
constexpr std::uint8_t attr_archive = 0x20;

// The disk transfer area record of find first / find next, laid out as DOS
// lays it out (43 bytes).
#pragma pack(push, 1)
struct FindRecord {
    std::uint8_t reserved[21]; // search state (private to the DOS layer)
    std::uint8_t attribute;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
    char name[13]; // 8.3 name, upper case, zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(FindRecord) == 43);

enum class OpenMode { read = 0, write = 1, read_write = 2 };
enum class SeekOrigin { start = 0, current = 1, end = 2 };

// ---- drives and directories ---------------------------------------------
int get_current_drive();     // AH=19h: 0 = A
int select_drive(int drive); // AH=0Eh: returns the number of logical drives
// AH=47h: drive 0 = default, 1 = A; the path without drive and leading backslash.
bool get_current_directory(int drive, std::string& directory, std::uint16_t& error);
bool change_directory(std::string_view path, std::uint16_t& error); // AH=3Bh
bool make_directory(std::string_view path, std::uint16_t& error);   // AH=39h

// ---- find first / find next ------------------------------------------------
void set_disk_transfer_area(FindRecord* record);                                          // AH=1Ah
bool find_first(std::string_view pattern, std::uint8_t attributes, std::uint16_t& error); // AH=4Eh
bool find_next(std::uint16_t& error);                                                     // AH=4Fh

// ---- files --------------------------------------------------------------------
bool create_file(std::string_view path, std::uint16_t& handle, std::uint16_t& error); // AH=3Ch
bool open_file(std::string_view path, OpenMode mode, std::uint16_t& handle,
               std::uint16_t& error);                        // AH=3Dh
bool close_file(std::uint16_t handle, std::uint16_t& error); // AH=3Eh
bool read_file(std::uint16_t handle, void* buffer, std::uint16_t count, std::uint16_t& done,
               std::uint16_t& error); // AH=3Fh
bool write_file(std::uint16_t handle, const void* buffer, std::uint16_t count, std::uint16_t& done,
                std::uint16_t& error); // AH=40h
bool seek_file(std::uint16_t handle, std::int32_t offset, SeekOrigin origin,
               std::uint32_t& position, std::uint16_t& error); // AH=42h

// Saves whole contents loss-free: written to a temporary file in the same
// folder, flushed, renamed over the old file.  A failure leaves the old file
// as it was (device errors still go through the critical-error path).
bool save_file(std::string_view path, std::span<const std::uint8_t> contents, std::uint16_t& error);

// ---- critical errors and disks ----------------------------------------------------
// int 24h.  nullptr restores DOS's own (which fails the request).
CriticalErrorHandler set_critical_error_handler(CriticalErrorHandler handler);
int bios_disk_type(int unit); // int 13h AH=15h on a floppy unit: 0 = no drive
bool absolute_disk_read(int drive, std::uint32_t sector, void* buffer512,
                        std::uint16_t& error); // int 25h, one sector

// ---- the machine's settings --------------------------------------------------------
// The text of a --drive option: "L=DIR" or "L=DIR:ro".  On failure `problem`
// says what is wrong, in a few words.
bool parse_drive_mount(std::string_view text, DriveMount& mount, std::string& problem);
// Checks the drives and the start directory of a configuration before a run:
// "" when they are usable, otherwise a one-line description of the fault.
std::string config_problem(const MachineConfig& config);

} // namespace pc::dos

namespace pc {

// The DOS kernel's state for one machine: drives, current directories,
// handles, the find state.  Services above reach it through machine().dos().
class Dos {
  public:
    Dos(const MachineConfig& config, Host& host);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    struct State;
    State& state() { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

} // namespace pc
