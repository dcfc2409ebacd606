/*
 * Checks the names programs pass, derives the names host files are shown under and matches
 * wildcards, all by string work that touches no disk and keeps nothing between calls. A folder's
 * host names are handled as one list: those that fit claim their names first and the leftovers
 * then get aliases, so an alias cannot displace a fitting name. A search pattern becomes eleven
 * blank-padded characters, and a DOS name is laid out the same way when matched, so matching goes
 * position by position.
 */
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace pc::dos {

namespace {

constexpr std::string_view punctuation_allowed = "!#$%&'()-@^_`{}~";

constexpr std::array<std::string_view, 13> device_names = {
    "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$",
};

// ASCII only and independent of the locale; bytes of 0x80 and up pass through unchanged.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A character DOS takes in a name, after upper-casing.  Bytes of 0x80 and up
// are refused: they would reach the host as bytes of no known encoding.
bool allowed_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != '\0' && punctuation_allowed.find(c) != std::string_view::npos;
}

// Folds case first because allowed_char refuses lower-case letters. Empty text passes, so callers
// that need a non-empty part test for that themselves.
bool all_allowed(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return allowed_char(upper(c)); });
}

std::string upper_string(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upper(c);
    return out;
}

// One part of an alias: allowed characters upper-cased, blanks and dots left
// out, anything else (one UTF-8 sequence counts as one character) as '_'.
std::string alias_part(std::string_view text, std::size_t limit) {
    // The limit counts characters produced, not bytes read: "Résumé 2024" in UTF-8 with a limit of
    // 6 gives "R_SUM_".
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        char c = upper(text[i]);
        if (c == ' ' || c == '.')
            continue;
        if (allowed_char(c)) {
            out += c;
            continue;
        }
        out += '_';
        // A lead byte swallows its continuation bytes, so the sequence leaves one '_' and not one
        // per byte.
        if (static_cast<unsigned char>(c) >= 0xC0)
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
    }
    return out;
}

struct AliasBasis {
    std::string base; // up to 6 characters
    std::string ext;  // up to 3 characters
};

// Splits at the last dot, where the 8.3 checks split at the first: "archive.tar.gz" gives "ARCHIV"
// and "GZ". Leading dots are dropped beforehand, so the dot of ".profile" does not turn the whole
// name into an extension.
AliasBasis alias_basis(std::string_view host_name) {
    std::size_t start = host_name.find_first_not_of(". ");
    std::string_view name = start == std::string_view::npos ? "" : host_name.substr(start);
    std::size_t dot = name.rfind('.');
    AliasBasis basis;
    if (dot == std::string_view::npos) {
        basis.base = alias_part(name, 6);
    } else {
        basis.base = alias_part(name.substr(0, dot), 6);
        basis.ext = alias_part(name.substr(dot + 1), 3);
    }
    if (basis.base.empty())
        basis.base.push_back('_');
    return basis;
}

// The base gives way as the number grows, which keeps the part before the dot within 8 characters:
// "ARCHIV~9.GZ" is followed by "ARCHI~10.GZ".
std::string alias_candidate(const AliasBasis& basis, unsigned number) {
    std::string suffix = std::to_string(number);
    suffix.insert(suffix.begin(), '~');
    std::size_t room = suffix.size() < 8 ? 8 - suffix.size() : 0;
    std::string name = basis.base.substr(0, room);
    name += suffix;
    if (!basis.ext.empty()) {
        name += '.';
        name += basis.ext;
    }
    return name;
}

// One half of a template: '*' fills the rest with '?', longer text is cut.
bool template_part(std::string_view text, char* out, std::size_t width) {
    std::size_t filled = 0;
    for (char c : text) {
        c = upper(c);
        if (c == '*') {
            while (filled < width)
                out[filled++] = '?';
            // Whatever follows the '*' in this half is ignored, even characters a name may not
            // hold.
            return true;
        }
        if (c != '?' && !allowed_char(c))
            return false;
        // Characters past the width are dropped, but only after passing the check above.
        if (filled < width)
            out[filled++] = c;
    }
    return true;
}

} // namespace

bool is_device_name(std::string_view base) {
    std::string name = upper_string(base);
    return std::find(device_names.begin(), device_names.end(), name) != device_names.end();
}

NameCheck check_dos_name(std::string_view text, std::string& name) {
    std::size_t dot = text.find('.');
    std::string_view base = text.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string_view::npos || !all_allowed(base) ||
        !all_allowed(ext))
        return NameCheck::invalid;
    // The cut comes after the character check, so a bad character in the part cut off still makes
    // the name invalid. "readmefirst.text" ends up as "README" plus "FI.TEX".
    base = base.substr(0, 8);
    ext = ext.substr(0, 3);
    if (is_device_name(base))
        return NameCheck::device;
    name = upper_string(base);
    if (!ext.empty()) {
        name += '.';
        name += upper_string(ext);
    }
    return NameCheck::ok;
}

std::optional<std::string> fitting_dos_name(std::string_view host_name) {
    std::size_t dot = host_name.find('.');
    std::string_view base = host_name.substr(0, dot);
    if (base.empty() || base.size() > 8 || !all_allowed(base) || is_device_name(base))
        return std::nullopt;
    if (dot == std::string_view::npos)
        return upper_string(base);
    std::string_view ext = host_name.substr(dot + 1);
    // Nothing is cut here: a longer extension, a trailing dot or a second dot (not an allowed
    // character) sends the name to the aliases.
    if (ext.empty() || ext.size() > 3 || !all_allowed(ext))
        return std::nullopt;
    return upper_string(host_name);
}

std::vector<std::string> assign_dos_names(const std::vector<std::string>& host_names) {
    const std::size_t count = host_names.size();
    std::vector<std::string> names(count);
    std::vector<std::optional<std::string>> fits(count);
    for (std::size_t i = 0; i < count; ++i)
        fits[i] = fitting_dos_name(host_names[i]);

    // Of the names that clash after upper-casing, the one already upper case
    // keeps the name ("A.TXT" beside "a.txt"), else the first in byte order.
    auto better = [&](std::size_t a, std::size_t b) {
        // Both indices must have a fitting name; the loop below skips entries without one before
        // it compares.
        bool exact_a = *fits[a] == host_names[a], exact_b = *fits[b] == host_names[b];
        return exact_a != exact_b ? exact_a : host_names[a] < host_names[b];
    };
    std::unordered_map<std::string, std::size_t> owner;
    owner.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!fits[i])
            continue;
        auto [found, added] = owner.try_emplace(*fits[i], i);
        if (!added && better(i, found->second))
            found->second = i;
    }
    std::unordered_set<std::string> taken;
    taken.reserve(count);
    // The map's order is unspecified but harmless, since each name has a single owner.
    for (const auto& [name, i] : owner) {
        names[i] = name;
        taken.insert(name);
    }

    // The rest get aliases, numbered in byte order of their host names so the
    // numbers do not depend on the order the host lists the folder in.
    std::vector<std::size_t> unnamed;
    // Losers of a clash are still empty here too, so "a.txt" beside "A.TXT" becomes "A~1.TXT".
    for (std::size_t i = 0; i < count; ++i)
        if (names[i].empty())
            unnamed.push_back(i);
    std::sort(unnamed.begin(), unnamed.end(),
              [&](std::size_t a, std::size_t b) { return host_names[a] < host_names[b]; });
    std::unordered_map<std::string, unsigned> next_number;
    for (std::size_t i : unnamed) {
        AliasBasis basis = alias_basis(host_names[i]);
        // Starts at 0 and is shared by all names with the same basis, so each continues where the
        // last stopped.
        unsigned& number = next_number[basis.base + '.' + basis.ext];
        std::string candidate;
        // A number is skipped when its name is taken, by a host file really called "ARCHIV~1.GZ"
        // or by a shortened base that coincides with another.
        do {
            candidate = alias_candidate(basis, ++number);
        } while (!taken.insert(candidate).second);
        names[i] = candidate;
    }
    return names;
}

bool make_search_template(std::string_view pattern, SearchTemplate& out) {
    out.fill(' ');
    // Handled before the split, which would take the first dot for a separator and leave an empty
    // base.
    if (pattern == "." || pattern == "..") {
        std::copy(pattern.begin(), pattern.end(), out.begin());
        return true;
    }
    std::size_t dot = pattern.find('.');
    std::string_view base = pattern.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : pattern.substr(dot + 1);
    if (pattern.empty() || ext.find('.') != std::string_view::npos)
        return false;
    // "a*.t" becomes 'A', seven '?', 'T' and two blanks. On failure `out` may be partly filled.
    return template_part(base, out.data(), 8) && template_part(ext, out.data() + 8, 3);
}

SearchTemplate template_form(std::string_view dos_name) {
    SearchTemplate form;
    form.fill(' ');
    if (dos_name == "." || dos_name == "..") {
        std::copy(dos_name.begin(), dos_name.end(), form.begin());
        return form;
    }
    std::size_t dot = dos_name.find('.');
    // The limits of 8 and 3 keep both copies inside the array, even for a longer name.
    std::string_view base = dos_name.substr(0, std::min<std::size_t>(dot, 8));
    std::copy(base.begin(), base.end(), form.begin());
    if (dot != std::string_view::npos) {
        std::string_view ext = dos_name.substr(dot + 1, 3);
        std::copy(ext.begin(), ext.end(), form.begin() + 8);
    }
    return form;
}

// Compares case exactly, so `dos_name` must already be upper case, as templates are.
bool template_matches(const SearchTemplate& pattern, std::string_view dos_name) {
    SearchTemplate form = template_form(dos_name);
    for (std::size_t i = 0; i < form.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != form[i])
            return false;
    return true;
}

} // namespace pc::dos
