// DOS name rules: names a program passes, the 8.3 names and NAME~N.EXT
// aliases given to a folder's host names, and find-first templates.  The
// input is a list of host names separated by zero bytes.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"

namespace {

namespace dos = pc::dos;

std::vector<std::string> split_names(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            names.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    names.push_back(current);
    return names;
}

// What a program could pass back: an upper-case 8.3 name that is no device.
bool is_proper_dos_name(const std::string& name) {
    std::string checked;
    return dos::check_dos_name(name, checked) == dos::NameCheck::ok && checked == name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> host_names = split_names(data, size);
    // A folder never holds the same host name twice.
    std::sort(host_names.begin(), host_names.end());
    host_names.erase(std::unique(host_names.begin(), host_names.end()), host_names.end());
    host_names.erase(std::remove(host_names.begin(), host_names.end(), std::string()),
                     host_names.end());

    const std::vector<std::string> shown = dos::assign_dos_names(host_names);
    if (shown.size() != host_names.size())
        __builtin_trap();
    std::set<std::string> distinct;
    for (const std::string& name : shown) {
        if (!is_proper_dos_name(name))
            __builtin_trap();
        distinct.insert(name);
    }
    if (distinct.size() != shown.size())
        __builtin_trap();

    // The same set in another order shows the same names.
    std::vector<std::string> reversed(host_names.rbegin(), host_names.rend());
    const std::vector<std::string> shown_reversed = dos::assign_dos_names(reversed);
    for (std::size_t i = 0; i < host_names.size(); ++i)
        if (shown_reversed[host_names.size() - 1 - i] != shown[i])
            __builtin_trap();

    for (const std::string& text : host_names) {
        std::string name;
        dos::check_dos_name(text, name);
        dos::fitting_dos_name(text);
        dos::SearchTemplate pattern{};
        if (dos::make_search_template(text, pattern))
            for (const std::string& candidate : shown)
                dos::template_matches(pattern, candidate);
    }
    return 0;
}
