#include "maker/functions/folder_listing.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos.h"

namespace maker {
namespace {

namespace dos = pc::dos;

// ---- reading the folder -----------------------------------------------------
void store_entry(FileEntry* list, int& count, const dos::FindRecord& record) {
    FileEntry& entry = list[count++];
    entry.attribute = std::uint16_t(record.attribute & 0xF0);
    std::memset(entry.name, 0, sizeof entry.name);
    std::memcpy(entry.name, record.name, std::min<std::size_t>(12, strnlen(record.name, 13)));
}

// The sub-directories: everything "*.*" with directories asked for, "." and
// ".." dropped, sorted, and then only the run of plain directories.
bool read_directories(FileEntry* list, int& count, std::uint16_t& error) {
    dos::FindRecord record{};
    dos::set_disk_transfer_area(&record);
    count = 0;
    std::uint16_t find_error = 0;
    if (!dos::find_first("*.*", dos::attr_directory, find_error))
        return true;
    int seen = 1;
    if (record.name[0] == '.') {
        if (!dos::find_next(find_error)) {
            error = find_error;
            return false;
        }
        ++seen;
        if (record.name[0] != '.')
            store_entry(list, count, record);
    } else {
        store_entry(list, count, record);
    }
    while (seen < file_list_capacity && dos::find_next(find_error)) {
        ++seen;
        store_entry(list, count, record);
    }
    sort_file_list(list, count);
    int start = 0;
    while (start < count && list[start].attribute < directory_attribute)
        ++start;
    int end = start;
    while (end < count && list[end].attribute == directory_attribute)
        ++end;
    std::move(list + start, list + end, list);
    count = end - start;
    return true;
}

void read_files(std::span<const char* const> patterns, FileEntry* list, int& count) {
    dos::FindRecord record{};
    dos::set_disk_transfer_area(&record);
    for (const char* pattern : patterns) {
        std::uint16_t find_error = 0;
        bool found = dos::find_first(pattern, 0, find_error);
        while (found && count < file_list_capacity) {
            store_entry(list, count, record);
            found = dos::find_next(find_error);
        }
    }
}

} // namespace

// ---- the list ---------------------------------------------------------------
bool read_file_list(std::span<const char* const> patterns, FileEntry* list, int& count,
                    std::string& directory, std::uint16_t& error) {
    count = 0;
    if (!dos::get_current_directory(0, directory, error))
        return false;
    if (!read_directories(list, count, error))
        return false;
    read_files(patterns, list, count);
    sort_file_list(list, count);
    return true;
}

// ---- the drive probe --------------------------------------------------------
namespace {

constexpr int highest_probed_drive = 5; // F:

// A drive answers when the BIOS knows its disk (floppy units 0 and 1 for A:
// and B:, fixed disks from unit 80h for C: on) and its first sector reads.
bool drive_answers(int drive) {
    const int unit = drive < 2 ? drive : 0x80 + drive - 2;
    if (dos::bios_disk_type(unit) == 0)
        return false;
    std::uint8_t sector[512];
    std::uint16_t error = 0;
    return dos::absolute_disk_read(drive, 0, sector, error);
}

} // namespace

int probe_next_drive() {
    const int start = dos::get_current_drive();
    int drive = start;
    // Every drive from A to F is tried at most once.
    for (int tries = 0; tries <= highest_probed_drive; ++tries) {
        drive = drive >= highest_probed_drive ? 0 : drive + 1;
        if (!drive_answers(drive))
            continue;
        // Every drive below the count DOS reports is a drive, the last one too.
        const int logical_drives = dos::select_drive(drive);
        if (drive < logical_drives)
            return drive;
    }
    dos::select_drive(start);
    return start;
}

} // namespace maker
