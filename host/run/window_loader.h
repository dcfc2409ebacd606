// Opens the window host from its module, so that SDL and the X libraries are
// mapped only by runs that open a window.
#pragma once

#include <memory>
#include <string>

#include "host/common/options.h"
#include "platform/host.h"

namespace host {

// nullptr with `error` set when the module cannot be loaded or no window can
// be opened.
std::unique_ptr<pc::Host> open_window_host(const HostOptions& options, const std::string& title,
                                           std::string& error);

} // namespace host
