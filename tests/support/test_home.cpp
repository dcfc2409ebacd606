// Linked into every test executable: tests never see the user's own
// folders.  Programs started without --drive make their data folder, and
// take screenshots, in a home of the tests' own in the build tree.
#include <cstdlib>
#include <string>

namespace {

const bool home_set = [] {
    const std::string home = std::string(TESS_BINARY_DIR) + "/tests/home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    return true;
}();

} // namespace
