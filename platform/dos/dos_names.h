// DOS file-name rules: which names a program may pass, how host names are
// shown as upper-case 8.3 names (with NAME~N.EXT aliases where they do not
// fit), and the wildcard templates of find first.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

enum class NameCheck { ok, invalid, device };

// A name a program passed for one path component ("party.dab").  On ok,
// `name` is its upper-case 8.3 form; a base longer than 8 or an extension
// longer than 3 characters is cut, as DOS cuts it.  "." and ".." are not
// names here (callers handle them first).
NameCheck check_dos_name(std::string_view text, std::string& name);

// CON, PRN, AUX, NUL, COMn, LPTn, CLOCK$: `base` is the part before the dot.
bool is_device_name(std::string_view base);

// The upper-cased host name when it is already a proper 8.3 name that is not
// a device name; nothing otherwise.
std::optional<std::string> fitting_dos_name(std::string_view host_name);

// The DOS names of all entries of one folder, in the order given.  Names
// that fit 8.3 keep their upper-cased form (a name already upper case wins a
// clash); the rest get NAME~N.EXT aliases.  Only the set of names matters,
// not their order, so a folder shows the same names in every listing.
std::vector<std::string> assign_dos_names(const std::vector<std::string>& host_names);

// Find-first templates: 8 + 3 characters, blank-padded, '?' matches any
// character (a blank too), so "*.*" matches everything and "*" only names
// without an extension.
using SearchTemplate = std::array<char, 11>;
bool make_search_template(std::string_view pattern, SearchTemplate& out);
SearchTemplate template_form(std::string_view dos_name); // "A.NAM" -> "A       NAM"
bool template_matches(const SearchTemplate& pattern, std::string_view dos_name);

} // namespace pc::dos
