// The inside of the DOS kernel model: mounted drives, the handle table, the
// find searches, the critical-error hook.  Private to platform/dos.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/posix_calls.h"

namespace pc {

namespace dos {

constexpr int drive_count = 26;
constexpr int handle_count = 20;                 // FILES=20
constexpr int first_file_handle = 5;             // 0-4: the standard devices
constexpr std::size_t max_directory_length = 63; // what AH=47h can return
constexpr int max_retries = 8;                   // "retry" answers taken before failing anyway

struct Drive {
    bool mounted = false;
    bool read_only = false;
    std::string host_dir;
    UniqueFd root;                // the mounted folder, opened once it is there
    std::vector<std::string> cwd; // DOS names from the root
};

struct FileHandle {
    bool open = false;
    int drive = 0;
    OpenMode mode = OpenMode::read;
    bool host_read_only = false; // the host file could only be opened for reading
    UniqueFd fd;
};

// One entry of a folder as DOS shows it.
struct DirEntry {
    std::string host_name;
    std::string dos_name;
    bool directory = false;
    bool via_link = false; // a symbolic link that stays inside the drive
};

// An opened folder of a drive, with the way to it.
struct Folder {
    int drive = 0;
    UniqueFd fd;
    std::vector<std::string> dos_path;
    std::vector<std::string> host_path;
};

// One entry found by find first, as it goes into the transfer area.
struct Found {
    std::uint8_t attribute;
    std::uint16_t time, date;
    std::uint32_t size;
    std::string name;
};

struct Search {
    std::uint32_t id = 0;
    std::vector<Found> found;
};

// A request's path split up: drive, whether it starts at the root, parts.
struct DosPath {
    int drive = 0;
    bool absolute = false;
    bool trailing_separator = false;
    std::vector<std::string> parts;
};

// What a request names: a folder and the final name inside it.
struct Target {
    Folder folder;
    std::string name;              // upper-case 8.3
    std::optional<DirEntry> entry; // the existing entry of that name
};

} // namespace dos

namespace dos {

// A folder's listing kept while the folder does not change, so opening a
// file does not list its folder every time.  Keyed by the folder's identity,
// checked against its change times.
struct CachedListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{}, changed{};
    std::shared_ptr<const std::vector<DirEntry>> listing;
};
constexpr std::size_t listing_cache_size = 8;

} // namespace dos

struct Dos::State {
    std::array<dos::Drive, dos::drive_count> drives;
    int current_drive = 2;
    std::array<dos::FileHandle, dos::handle_count> handles;
    dos::FindRecord default_transfer_area{};
    dos::FindRecord* transfer_area = &default_transfer_area;
    std::deque<dos::Search> searches;
    std::uint32_t next_search_id = 1;
    dos::CriticalErrorHandler critical_handler = nullptr;
    unsigned temp_counter = 0;
    std::array<dos::CachedListing, dos::listing_cache_size> listings;
    std::size_t next_listing_slot = 0;
};

namespace dos {

// The kernel the services act on: the bound one, else the machine's.
Dos::State& current_kernel();

// ---- paths and folders (dos_paths.cpp) ---------------------------------
bool parse_path(Dos::State& state, std::string_view text, DosPath& path, std::uint16_t& error);
// The DOS names of the first `count` parts, from the root: the current
// directory of the drive for a relative path, "." and ".." applied (".." at
// the root fails as DOS's does), each part a valid name.
bool resolve_names(Dos::State& state, const DosPath& path, std::size_t count,
                   std::vector<std::string>& names, std::uint16_t& error);
// The drive's root folder; a mounted folder that is not there (yet) is a
// drive that is not ready and goes through the critical-error path.
bool drive_ready(Dos::State& state, int drive, bool writing, std::uint16_t& error);
bool open_folder(Dos::State& state, int drive, const std::vector<std::string>& names,
                 Folder& folder, std::uint16_t& error);
// The folder's entries sorted by DOS name (see CachedListing).
std::shared_ptr<const std::vector<DirEntry>> list_folder(Dos::State& state, const Folder& folder);
const DirEntry* find_entry(const std::vector<DirEntry>& listing, std::string_view dos_name);
// Opens an entry of a folder: directly by host name, or through a link that
// must stay inside the drive.
int open_entry(Dos::State& state, const Folder& folder, const DirEntry& entry, int flags);
// Resolves a path to its folder and its checked final name.  What a bad or
// device final name gives differs by request.
struct NameErrors {
    std::uint16_t bad_name;
    std::uint16_t device_name;
};
bool resolve_target(Dos::State& state, std::string_view text, NameErrors errors, Target& target,
                    std::uint16_t& error);

// ---- critical errors (dos_disk.cpp) ---------------------------------------
// Calls the program's int 24h handler (or DOS's own, which fails).  Sets
// `error` to the request's DOS error and returns true when the handler asked
// for a retry that is still allowed.
bool critical_error(Dos::State& state, int drive, DeviceError code, bool writing,
                    std::uint16_t& error, int& retries);
// Maps a host errno to a DOS error; device faults go through critical_error.
// Returns true when the request should be tried again.
bool host_failure(Dos::State& state, int drive, int host_errno, bool writing, std::uint16_t& error,
                  int& retries, std::uint16_t not_found = file_not_found);
// Holds a write while `read_only` is set: the critical-error handler may mend
// the drive and retry.  False, with the DOS error, when it gives up.
bool wait_until_writable(Dos::State& state, int drive, const bool& read_only, std::uint16_t& error,
                         int& retries);

// ---- times and dates --------------------------------------------------------
void dos_time_and_date(std::int64_t seconds, std::uint16_t& time, std::uint16_t& date);

} // namespace dos

} // namespace pc
