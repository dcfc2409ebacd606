// DOS paths resolved against a mounted folder.  Nothing a program passes is
// ever handed to the host as a path: every step opens one entry found in the
// listing of the folder before it, relative to that folder's descriptor and
// without following links, so no name can lead out of the drive.
#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"

namespace pc::dos {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Joins with "/" and no leading slash, so {"GAMES", "Maps"} and "e1.dat" give "GAMES/Maps/e1.dat"
// and an empty host_path gives the bare name. The result must stay relative: open_beneath starts
// at the drive root and refuses absolute paths.
std::string host_relative(const std::vector<std::string>& host_path, const std::string& name) {
    std::string relative;
    for (const std::string& part : host_path)
        relative += part + "/";
    return relative + name;
}

struct HostEntry {
    std::string name;
    bool directory;
    bool via_link;
};

// Follows a link only when the kernel can keep it inside the drive, and only
// to a plain file or a folder.
bool classify_link(Dos::State& state, const Folder& folder, const std::string& name,
                   HostEntry& entry) {
    // O_PATH yields a descriptor good enough for fstat without opening the target itself, so a
    // pipe behind the link cannot block and read permission on the target is not needed. The path
    // starts at the drive root rather than at the folder, so a link may climb out of its own
    // folder with ".." as long as it stays in the drive. Where open_beneath is unsupported this
    // fails and links are left out of listings.
    UniqueFd target(posix::open_beneath(state.drives[folder.drive].root.get(),
                                        host_relative(folder.host_path, name), O_PATH));
    struct stat info;
    if (!target.valid() || fstat(target.get(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
        return false;
    entry = {name, S_ISDIR(info.st_mode), true};
    return true;
}

// The entries of a folder the drive may show: plain files, folders and
// links that stay inside.  Devices, pipes and sockets are never shown.
std::vector<HostEntry> read_host_entries(Dos::State& state, const Folder& folder) {
    std::vector<HostEntry> entries;
    // Opens the folder afresh because closedir will close this descriptor while folder.fd must
    // live on. A duplicate would also share its read position, and a second listing would start at
    // the end.
    int fd = posix::open_at(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return entries;
    // On success the stream owns fd and closedir releases it; only the failure branch may close it
    // directly.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return entries;
    }
    while (dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = item->d_type;
        // Some file systems do not report a type in readdir. The lookup must not follow links, or
        // a link would pass for a plain entry and skip classify_link. An entry that has vanished
        // since is skipped.
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (fstatat(folder.fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(info.st_mode)   ? DT_DIR
                   : S_ISREG(info.st_mode) ? DT_REG
                   : S_ISLNK(info.st_mode) ? DT_LNK
                                           : DT_UNKNOWN;
        }
        HostEntry entry;
        if (type == DT_DIR || type == DT_REG)
            entries.push_back({name, type == DT_DIR, false});
        else if (type == DT_LNK && classify_link(state, folder, name, entry))
            entries.push_back(entry);
    }
    closedir(dir);
    return entries;
}

} // namespace

bool parse_path(Dos::State& state, std::string_view text, DosPath& path, std::uint16_t& error) {
    text = text.substr(0, text.find('\0')); // DOS strings end at the first zero
    path = DosPath{};
    path.drive = state.current_drive;
    if (text.size() >= 2 && text[1] == ':') {
        char letter = upper(text[0]);
        if (letter < 'A' || letter > 'Z') {
            error = invalid_drive;
            return false;
        }
        path.drive = letter - 'A';
        // What follows the colon may still be relative: "D:SAVE" starts at the current directory
        // of D, not of the current drive.
        text.remove_prefix(2);
    }
    if (!state.drives[path.drive].mounted) {
        error = invalid_drive;
        return false;
    }
    if (!text.empty() && is_separator(text.front())) {
        path.absolute = true;
        text.remove_prefix(1);
    }
    // The leading separator is already gone, so "\" alone arrives here empty and is simply the
    // root. "GAMES\" sets the flag, while "\\" loses one separator as leading and one as trailing,
    // ends up empty and fails.
    if (!text.empty() && is_separator(text.back())) {
        path.trailing_separator = true;
        text.remove_suffix(1);
        if (text.empty() || is_separator(text.back())) {
            error = path_not_found;
            return false;
        }
    }
    while (!text.empty()) {
        std::size_t end = 0;
        while (end < text.size() && !is_separator(text[end]))
            ++end;
        if (end == 0) { // two separators in a row
            error = path_not_found;
            return false;
        }
        path.parts.emplace_back(text.substr(0, end));
        // The last part has no separator behind it, so end + 1 would pass the end of the view,
        // which remove_prefix does not allow.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return true;
}

// Works on names alone, before a folder is opened: with the current directory {GAMES}, "..\DATA"
// gives {DATA}, and "X\..\DATA" gives {GAMES, DATA} whether or not X exists. count must not exceed
// path.parts.size(). On failure names may hold a partial result.
bool resolve_names(Dos::State& state, const DosPath& path, std::size_t count,
                   std::vector<std::string>& names, std::uint16_t& error) {
    names = path.absolute ? std::vector<std::string>{} : state.drives[path.drive].cwd;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& part = path.parts[i];
        if (part == ".")
            continue;
        if (part == "..") {
            if (names.empty()) {
                error = path_not_found;
                return false;
            }
            names.pop_back();
            continue;
        }
        std::string name;
        // A device name fails here as well, since just NameCheck::ok passes for a folder part.
        if (check_dos_name(part, name) != NameCheck::ok) {
            error = path_not_found;
            return false;
        }
        names.push_back(name);
    }
    return true;
}

bool drive_ready(Dos::State& state, int drive, bool writing, std::uint16_t& error) {
    Drive& mounted = state.drives[drive];
    // Lives outside the loop so that critical_error can count the retries of this one request and
    // stop granting them.
    int retries = 0;
    while (!mounted.root.valid()) {
        int fd = posix::open_at(AT_FDCWD, mounted.host_dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            mounted.root.reset(fd);
            break;
        }
        if (!critical_error(state, drive, device_not_ready, writing, error, retries))
            return false;
    }
    return true;
}

// Walks from the root one name at a time, each step listing the folder reached so far and
// replacing it with the child. On failure folder may be left at the last folder reached, so
// callers must use it only after true.
bool open_folder(Dos::State& state, int drive, const std::vector<std::string>& names,
                 Folder& folder, std::uint16_t& error) {
    if (!drive_ready(state, drive, false, error))
        return false;
    folder = Folder{};
    folder.drive = drive;
    // The walk closes folder.fd at every step, so it needs its own descriptor; handing over the
    // drive's would close the root for later requests.
    folder.fd.reset(fcntl(state.drives[drive].root.get(), F_DUPFD_CLOEXEC, 0));
    if (!folder.fd.valid()) {
        error = too_many_open_files;
        return false;
    }
    for (const std::string& name : names) {
        // Holding the shared pointer keeps entry valid for the whole step, even if the cache slot
        // is reused meanwhile.
        auto listing = list_folder(state, folder);
        const DirEntry* entry = find_entry(*listing, name);
        if (!entry || !entry->directory) {
            error = path_not_found;
            return false;
        }
        int fd = open_entry(state, folder, *entry, O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            // A folder that is there but may not be read is denied, not missing.
            error = errno == EMFILE || errno == ENFILE  ? too_many_open_files
                    : errno == EACCES || errno == EPERM ? access_denied
                                                        : path_not_found;
            return false;
        }
        // The paths grow only after the open, because open_entry builds a link's path from the
        // parent's host_path. From here fd and host_path describe the child together, as the next
        // step needs.
        folder.fd.reset(fd);
        folder.dos_path.push_back(entry->dos_name);
        folder.host_path.push_back(entry->host_name);
    }
    return true;
}

namespace {

// Entry i of host_entries, host_names and dos_names is the same file throughout. Sorting indices
// instead of the arrays keeps them in step: DOS names {"B.TXT", "A.TXT"} give order {1, 0}.
// find_entry's binary search depends on this order.
std::vector<DirEntry> read_listing(Dos::State& state, const Folder& folder) {
    std::vector<HostEntry> host_entries = read_host_entries(state, folder);
    std::vector<std::string> host_names;
    host_names.reserve(host_entries.size());
    for (HostEntry& entry : host_entries)
        host_names.push_back(std::move(entry.name));
    std::vector<std::string> dos_names = assign_dos_names(host_names);

    std::vector<std::size_t> order(host_entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return dos_names[a] < dos_names[b]; });
    std::vector<DirEntry> listing;
    listing.reserve(order.size());
    for (std::size_t i : order)
        listing.push_back({std::move(host_names[i]), std::move(dos_names[i]),
                           host_entries[i].directory, host_entries[i].via_link});
    return listing;
}

} // namespace

namespace {

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A listing may be kept only when the folder's entries last changed a while
// ago: time stamps are coarse (up to 2 s on some file systems), so a change
// in the same tick as the listing would not show in them.
bool settled(const struct stat& info) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Whole seconds are compared, so a change at 10.9 and a clock at 13.0 count as 3 although 2.1
    // s have passed, still more than the 2 s tick. A stamp in the future gives a negative
    // difference and is not settled.
    return now.tv_sec - info.st_mtim.tv_sec >= 3;
}

} // namespace

std::shared_ptr<const std::vector<DirEntry>> list_folder(Dos::State& state, const Folder& folder) {
    struct stat info;
    // The stamps are taken before the entries are read. If the folder changes during the reading,
    // the listing is filed under the older stamps and will not match next time. Without stamps the
    // listing is returned but not kept.
    if (fstat(folder.fd.get(), &info) != 0)
        return std::make_shared<const std::vector<DirEntry>>(read_listing(state, folder));
    for (const CachedListing& kept : state.listings)
        if (kept.listing && kept.device == info.st_dev && kept.inode == info.st_ino &&
            same_time(kept.modified, info.st_mtim) && same_time(kept.changed, info.st_ctim))
            return kept.listing;
    auto listing = std::make_shared<const std::vector<DirEntry>>(read_listing(state, folder));
    if (settled(info)) {
        CachedListing& slot = state.listings[state.next_listing_slot];
        // Slots are reused in turn, 7 being followed by 0. Listings already handed out survive
        // this because their holders share ownership.
        state.next_listing_slot = (state.next_listing_slot + 1) % listing_cache_size;
        slot = {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim, listing};
    }
    return listing;
}

// The listing must be sorted by dos_name, and the comparison is exact, so the caller passes the
// name in its checked form. The returned pointer is good only while the listing lives.
const DirEntry* find_entry(const std::vector<DirEntry>& listing, std::string_view dos_name) {
    auto found = std::lower_bound(
        listing.begin(), listing.end(), dos_name,
        [](const DirEntry& entry, std::string_view name) { return entry.dos_name < name; });
    return found != listing.end() && found->dos_name == dos_name ? &*found : nullptr;
}

int open_entry(Dos::State& state, const Folder& folder, const DirEntry& entry, int flags) {
    // O_NOFOLLOW makes the open fail if the entry was replaced by a link after the listing was
    // made. On success the caller owns the returned descriptor; on failure it is negative and
    // errno tells why.
    if (!entry.via_link)
        return posix::open_at(folder.fd.get(), entry.host_name.c_str(), flags | O_NOFOLLOW);
    return posix::open_beneath(state.drives[folder.drive].root.get(),
                               host_relative(folder.host_path, entry.host_name), flags);
}

bool resolve_target(Dos::State& state, std::string_view text, NameErrors errors, Target& target,
                    std::uint16_t& error) {
    DosPath path;
    if (!parse_path(state, text, path, error))
        return false;
    // "C:", "\" and "GAMES\" leave no final name to act on.
    if (path.parts.empty() || path.trailing_separator) {
        error = errors.bad_name;
        return false;
    }
    const std::string& last = path.parts.back();
    if (last == "." || last == "..") {
        error = access_denied; // a folder, never a file
        return false;
    }
    // The final name is checked before the folders are walked, so a bad name is reported even when
    // its folder is missing too.
    switch (check_dos_name(last, target.name)) {
    case NameCheck::invalid:
        error = errors.bad_name;
        return false;
    case NameCheck::device:
        error = errors.device_name;
        return false;
    case NameCheck::ok:
        break;
    }
    std::vector<std::string> names;
    // All parts but the last are folders: "A\B\C.TXT" has three parts, and two are walked.
    if (!resolve_names(state, path, path.parts.size() - 1, names, error) ||
        !open_folder(state, path.drive, names, target.folder, error))
        return false;
    auto listing = list_folder(state, target.folder);
    const DirEntry* entry = find_entry(*listing, target.name);
    // The entry is copied because the listing may go away on return. A missing name is still
    // success, with entry empty, so the caller decides whether that is an error.
    target.entry = entry ? std::optional<DirEntry>(*entry) : std::nullopt;
    return true;
}

} // namespace pc::dos
