// The SDL2 window host: the emulated PC's frame in a window, its speaker
// through the sound card, the desktop's keyboard and mouse as its own.
#pragma once

#include <memory>
#include <string>

#include "host/common/options.h"
#include "platform/host.h"

namespace host {

// nullptr with `error` set when no window can be opened.
std::unique_ptr<pc::Host> make_window_host(const HostOptions& options, const std::string& title,
                                           std::string& error);

} // namespace host
