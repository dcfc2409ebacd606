// Find first / find next.  Find first takes a snapshot of the matching
// entries; the transfer area's reserved bytes carry which snapshot and how
// far the program has got, so a record copied away and back resumes where
// it was, as under DOS.
#include <algorithm>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"

namespace pc::dos {

namespace {

constexpr std::size_t kept_searches = 16;

// Reserved bytes of the record: 0 drive (1 = A), 1-11 the template, 12 the
// attribute mask, 13-16 the search, 17-20 the next entry.
constexpr std::size_t search_id_at = 13;
constexpr std::size_t next_entry_at = 17;

void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

// DOS's rule: plain entries always; directory, hidden and system entries
// only when the mask asks for every one of those bits they carry.
bool wanted(std::uint8_t attribute, std::uint8_t mask) {
    constexpr std::uint8_t special = attr_hidden | attr_system | attr_directory;
    return (attribute & special & ~mask) == 0;
}

Found dot_entry(const char* name, const struct stat& folder) {
    Found found{attr_directory, 0, 0, 0, name};
    dos_time_and_date(folder.st_mtim.tv_sec, found.time, found.date);
    return found;
}

bool describe(Dos::State& state, const Folder& folder, const DirEntry& entry,
              std::uint8_t attribute, Found& found) {
    struct stat info;
    if (entry.via_link) {
        UniqueFd target(open_entry(state, folder, entry, O_PATH));
        if (!target.valid() || fstat(target.get(), &info) != 0)
            return false;
    } else if (fstatat(folder.fd.get(), entry.host_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (!entry.directory && !(info.st_mode & S_IWUSR))
        attribute |= attr_read_only;
    found.attribute = attribute;
    found.size = entry.directory ? 0
                                 : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                       static_cast<std::uint64_t>(info.st_size), 0xFFFFFFFFu));
    dos_time_and_date(info.st_mtim.tv_sec, found.time, found.date);
    found.name = entry.dos_name;
    return true;
}

void fill_record(FindRecord& record, const Found& found, std::uint32_t next) {
    record.attribute = found.attribute;
    record.time = found.time;
    record.date = found.date;
    record.size = found.size;
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, found.name.data(),
                std::min(found.name.size(), sizeof record.name - 1));
    put32(record.reserved + next_entry_at, next);
}

// A folder that cannot be read fails the search with the host's reason
// (access denied, a read fault through the critical-error path) instead of
// looking empty, so a program can say why it shows nothing.
bool folder_readable(Dos::State& state, const Folder& folder, std::uint16_t& error) {
    int retries = 0;
    for (;;) {
        UniqueFd readable(posix::open_at(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY));
        if (readable.valid())
            return true;
        if (!host_failure(state, folder.drive, errno, false, error, retries, path_not_found))
            return false;
    }
}

} // namespace

void dos_time_and_date(std::int64_t seconds, std::uint16_t& time, std::uint16_t& date) {
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&when, &local) || local.tm_year < 80) {
        time = 0;
        date = (1 << 5) | 1; // 1 January 1980, the first day DOS can tell
        return;
    }
    if (local.tm_year > 80 + 127) {
        time = (23 << 11) | (59 << 5) | 29;
        date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        return;
    }
    time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                      (std::min(local.tm_sec, 59) / 2));
    date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                      local.tm_mday);
}

void set_disk_transfer_area(FindRecord* record) {
    Dos::State& state = current_kernel();
    state.transfer_area = record ? record : &state.default_transfer_area;
}

bool find_first(std::string_view pattern, std::uint8_t attributes, std::uint16_t& error) {
    Dos::State& state = current_kernel();
    DosPath path;
    if (!parse_path(state, pattern, path, error))
        return false;
    if (path.parts.empty() || path.trailing_separator) {
        error = no_more_files;
        return false;
    }
    SearchTemplate wildcard;
    if (!make_search_template(path.parts.back(), wildcard)) {
        error = file_not_found;
        return false;
    }
    std::vector<std::string> names;
    Folder folder;
    if (!resolve_names(state, path, path.parts.size() - 1, names, error) ||
        !open_folder(state, path.drive, names, folder, error) ||
        !folder_readable(state, folder, error))
        return false;

    Search search;
    search.id = state.next_search_id++;
    // Only a volume label answers a search for labels alone, and these
    // drives have none.
    if (attributes != attr_volume) {
        struct stat self;
        if (!folder.dos_path.empty() && (attributes & attr_directory) &&
            fstat(folder.fd.get(), &self) == 0) {
            for (const char* dot : {".", ".."})
                if (template_matches(wildcard, dot))
                    search.found.push_back(dot_entry(dot, self));
        }
        const auto listing = list_folder(state, folder);
        for (const DirEntry& entry : *listing) {
            std::uint8_t attribute = entry.directory ? attr_directory : attr_archive;
            if (entry.host_name[0] == '.')
                attribute |= attr_hidden;
            Found found;
            if (wanted(attribute, attributes) && template_matches(wildcard, entry.dos_name) &&
                describe(state, folder, entry, attribute, found))
                search.found.push_back(std::move(found));
        }
    }
    if (search.found.empty()) {
        error = no_more_files;
        return false;
    }

    FindRecord& record = *state.transfer_area;
    std::memset(record.reserved, 0, sizeof record.reserved);
    record.reserved[0] = static_cast<std::uint8_t>(path.drive + 1);
    std::memcpy(record.reserved + 1, wildcard.data(), wildcard.size());
    record.reserved[12] = attributes;
    put32(record.reserved + search_id_at, search.id);
    fill_record(record, search.found.front(), 1);
    state.searches.push_back(std::move(search));
    if (state.searches.size() > kept_searches)
        state.searches.pop_front();
    return true;
}

bool find_next(std::uint16_t& error) {
    Dos::State& state = current_kernel();
    FindRecord& record = *state.transfer_area;
    std::uint32_t id = get32(record.reserved + search_id_at);
    std::uint32_t next = get32(record.reserved + next_entry_at);
    auto search = std::find_if(state.searches.begin(), state.searches.end(),
                               [id](const Search& s) { return s.id == id; });
    if (search == state.searches.end() || next >= search->found.size()) {
        error = no_more_files;
        return false;
    }
    fill_record(record, search->found[next], next + 1);
    return true;
}

} // namespace pc::dos
