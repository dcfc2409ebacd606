// The page asks the module what name an upload gets, so the page names files
// by the DOS layer's own rules.
#include <emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/web/upload_name.h"

namespace {

std::string chosen;

} // namespace

extern "C" {

// `listing`: the host names of the folder, each followed by '/' (a character
// no name holds).  Returns the name, or "" when every name is taken.
EMSCRIPTEN_KEEPALIVE const char* tess_web_upload_name(const char* wanted, const char* listing) {
    std::vector<std::string> names;
    std::string_view rest(listing);
    for (std::size_t end = rest.find('/'); end != std::string_view::npos; end = rest.find('/')) {
        names.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    chosen = host::upload_name_in(wanted, names).value_or("");
    return chosen.c_str();
}

} // extern "C"
