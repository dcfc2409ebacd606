// Device faults and the disks under the drives: the critical-error path
// (int 24h), the BIOS disk type of a unit (int 13h AH=15h) and the absolute
// read of one sector (int 25h).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>

#include "platform/dos/dos_state.h"

namespace pc::dos {

namespace {

// The volume a drive pretends to be, as its boot sector describes it.
struct Geometry {
    std::uint8_t sectors_per_cluster;
    std::uint16_t root_entries;
    std::uint16_t total_sectors; // 0: the 32-bit count applies
    std::uint8_t media;
    std::uint16_t sectors_per_fat;
    std::uint16_t sectors_per_track;
    std::uint16_t heads;
    std::uint32_t hidden_sectors;
    std::uint32_t large_total;
    std::uint8_t bios_unit;
    const char* file_system;
};

constexpr Geometry floppy = {1, 224, 2880, 0xF0, 9, 18, 2, 0, 0, 0x00, "FAT12   "};
constexpr Geometry fixed = {8, 512, 0, 0xF8, 200, 63, 16, 63, 409600, 0x80, "FAT16   "};

void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    put16(at, static_cast<std::uint16_t>(value));
    put16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

// A blank-padded text field, without a terminating zero.
void put_text(std::uint8_t* at, std::string_view text) {
    std::copy(text.begin(), text.end(), at);
}

void boot_sector(int drive, const Geometry& g, std::uint8_t* sector) {
    std::memset(sector, 0, 512);
    const std::uint8_t jump[3] = {0xEB, 0x3C, 0x90};
    std::memcpy(sector, jump, 3);
    put_text(sector + 3, "TESSDOS ");
    put16(sector + 11, 512);
    sector[13] = g.sectors_per_cluster;
    put16(sector + 14, 1); // reserved sectors
    sector[16] = 2;        // FATs
    put16(sector + 17, g.root_entries);
    put16(sector + 19, g.total_sectors);
    sector[21] = g.media;
    put16(sector + 22, g.sectors_per_fat);
    put16(sector + 24, g.sectors_per_track);
    put16(sector + 26, g.heads);
    put32(sector + 28, g.hidden_sectors);
    put32(sector + 32, g.large_total);
    sector[36] = g.bios_unit;
    sector[38] = 0x29; // extended boot record follows
    put32(sector + 39, 0x7E550000u + static_cast<std::uint32_t>(drive));
    put_text(sector + 43, "NO NAME    ");
    put_text(sector + 54, g.file_system);
    const std::uint8_t no_system[3] = {0xCD, 0x18, 0xF4}; // boot: "no system", halt
    std::memcpy(sector + 62, no_system, 3);
    sector[510] = 0x55;
    sector[511] = 0xAA;
}

} // namespace

bool critical_error(Dos::State& state, int drive, DeviceError code, bool writing,
                    std::uint16_t& error, int& retries) {
    error = static_cast<std::uint16_t>(19 + static_cast<int>(code)); // device code + 19
    CriticalAction action = CriticalAction::fail;
    if (state.critical_handler)
        action = state.critical_handler(CriticalError{code, drive, writing});
    if (action == CriticalAction::retry && retries < max_retries) {
        ++retries;
        return true;
    }
    // "Ignore" would report a lost write as done and "abort" would end the
    // program from inside the kernel: both are taken as "fail", which every
    // caller here is ready for.
    return false;
}

bool wait_until_writable(Dos::State& state, int drive, const bool& read_only, std::uint16_t& error,
                         int& retries) {
    while (read_only)
        if (!critical_error(state, drive, device_write_protect, true, error, retries))
            return false;
    return true;
}

bool host_failure(Dos::State& state, int drive, int host_errno, bool writing, std::uint16_t& error,
                  int& retries, std::uint16_t not_found) {
    switch (host_errno) {
    case ENOENT:
    case ENOTDIR:
        error = not_found;
        return false;
    case EMFILE:
    case ENFILE:
        error = too_many_open_files;
        return false;
    case EROFS:
        return critical_error(state, drive, device_write_protect, true, error, retries);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return critical_error(state, drive, device_write_fault, true, error, retries);
    case EIO:
        return critical_error(state, drive, writing ? device_write_fault : device_read_fault,
                              writing, error, retries);
    default: // EACCES, EPERM, EEXIST, EISDIR, ELOOP, EXDEV (a link leading out), ...
        error = access_denied;
        return false;
    }
}

int bios_disk_type(int unit) {
    Dos::State& state = current_kernel();
    if (unit == 0 || unit == 1)
        return state.drives[unit].mounted ? 2 : 0; // a diskette drive that sees disk changes
    if (unit >= 0x80 && unit < 0x80 + drive_count - 2)
        return state.drives[unit - 0x80 + 2].mounted ? 3 : 0;
    return 0;
}

bool absolute_disk_read(int drive, std::uint32_t sector, void* buffer512, std::uint16_t& error) {
    Dos::State& state = current_kernel();
    if (drive < 0 || drive >= drive_count || !state.drives[drive].mounted) {
        error = invalid_drive;
        return false;
    }
    Drive& mounted = state.drives[drive];
    if (!mounted.root.valid()) {
        int fd = posix::open_at(AT_FDCWD, mounted.host_dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            error = drive_not_ready; // int 25h reports; it does not call int 24h
            return false;
        }
        mounted.root.reset(fd);
    }
    const Geometry& geometry = drive < 2 ? floppy : fixed;
    std::uint32_t total = geometry.total_sectors ? geometry.total_sectors : geometry.large_total;
    if (sector >= total) {
        error = sector_not_found;
        return false;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer512);
    if (sector == 0)
        boot_sector(drive, geometry, bytes);
    else
        std::memset(bytes, 0, 512);
    return true;
}

} // namespace pc::dos
