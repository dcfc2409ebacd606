/*
 * Turns an uploaded file's name into an upper-case DOS name that its folder does not show yet.
 * upload_name_in first maps the folder's host names to the DOS names they show; upload_name then
 * tries the cleaned plain name before numbered ones. Nothing is reserved, so the answer holds only
 * while the folder stays unchanged.
 */
#include "host/web/upload_name.h"

#include "platform/dos/dos_names.h"

namespace host {

namespace {

// A one-character name fits 8.3 exactly when DOS takes that character.
bool dos_character(char c) {
    return pc::dos::fitting_dos_name(std::string_view(&c, 1)).has_value();
}

std::string dos_part(std::string_view text, std::size_t limit) {
    std::string part;
    for (char c : text) {
        // The limit counts kept characters, so refused ones use up no room.
        if (part.size() == limit)
            break;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (dos_character(c))
            part += c;
    }
    return part;
}

std::string with_extension(std::string base, const std::string& ext) {
    if (!ext.empty()) {
        base += '.';
        base += ext;
    }
    return base;
}

} // namespace

std::optional<std::string> upload_name(std::string_view wanted,
                                       const std::unordered_set<std::string>& shown) {
    const std::size_t dot = wanted.rfind('.');
    std::string base = dos_part(wanted.substr(0, dot), 8);
    // Without a dot, dot + 1 would wrap to 0 and make the whole name the extension.
    const std::string ext =
        dot == std::string_view::npos ? "" : dos_part(wanted.substr(dot + 1), 3);
    if (base.empty())
        base = "UPLOAD";
    if (!pc::dos::is_device_name(base)) {
        std::string plain = with_extension(base, ext);
        if (!shown.contains(plain))
            return plain;
    }
    for (unsigned number = 1; number <= last_upload_number; ++number) {
        const std::string suffix = "~" + std::to_string(number);
        // The base shrinks as the suffix grows, within 8 in all: HOLIDAY1 gives HOLIDA~1, and
        // HOLID~10 at number 10.
        std::string candidate = with_extension(base.substr(0, 8 - suffix.size()) + suffix, ext);
        if (!shown.contains(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> upload_name_in(std::string_view wanted,
                                          const std::vector<std::string>& host_names) {
    const std::vector<std::string> names = pc::dos::assign_dos_names(host_names);
    return upload_name(wanted, std::unordered_set<std::string>(names.begin(), names.end()));
}

} // namespace host
