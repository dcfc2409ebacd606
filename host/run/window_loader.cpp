#include "host/run/window_loader.h"

// Only builds with the window host have its module to load.
#ifdef TESS_WINDOW

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "host/common/user_folders.h"
#include "host/window/window_module.h"

#ifndef TESS_RELATIVE_LIBDIR
#define TESS_RELATIVE_LIBDIR "../lib"
#endif
#ifndef TESS_WINDOW_MODULE
#define TESS_WINDOW_MODULE "tessellon-window.so"
#endif

namespace host {
namespace {

namespace fs = std::filesystem;

// Beside the executable in the build tree, in the private library folder
// when installed.
std::string module_path() {
    const std::string folder = executable_folder();
    if (folder.empty())
        return "";
    const fs::path here = folder;
    std::error_code failed;
    for (const fs::path& candidate :
         {here / TESS_WINDOW_MODULE,
          here / TESS_RELATIVE_LIBDIR / "tessellon" / TESS_WINDOW_MODULE}) {
        if (fs::is_regular_file(candidate, failed))
            return candidate.lexically_normal().string();
    }
    return "";
}

} // namespace

std::unique_ptr<pc::Host> open_window_host(const HostOptions& options, const std::string& title,
                                           std::string& error) {
    const std::string path = module_path();
    if (path.empty()) {
        error = std::string("the window module ") + TESS_WINDOW_MODULE +
                " is missing; run with --headless";
        return nullptr;
    }
    // Never closed: SDL stays loaded until the process ends.  Every symbol is
    // bound now, so a broken module is reported here and not mid-run.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        error = "cannot load the window module: " + std::string(why != nullptr ? why : path);
        return nullptr;
    }
    auto* make =
        reinterpret_cast<decltype(&tess_make_window_host)>(dlsym(module, "tess_make_window_host"));
    if (make == nullptr) {
        error = "the window module " + path + " has no window host";
        return nullptr;
    }
    return std::unique_ptr<pc::Host>(make(&options, &title, &error));
}

} // namespace host

#endif // TESS_WINDOW
