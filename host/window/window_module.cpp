// The window host's entry point when it is built as a module of its own
// (tessellon-window.so): the programs load it only when a window opens, so
// a headless run never maps SDL or the X libraries.
#include "host/window/window_module.h"

#include "host/window/window_host.h"

extern "C" pc::Host* tess_make_window_host(const host::HostOptions* options,
                                           const std::string* title, std::string* error) {
    return host::make_window_host(*options, *title, *error).release();
}
