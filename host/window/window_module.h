// What the window module exports, looked up by name after dlopen.
#pragma once

#include <string>

#include "host/common/options.h"
#include "platform/host.h"

// nullptr with `error` set when no window can be opened; the caller owns the
// host.
extern "C" pc::Host* tess_make_window_host(const host::HostOptions* options,
                                           const std::string* title, std::string* error);
