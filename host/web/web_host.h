// The browser host: the emulated PC in a web page.  The program runs on the
// page's one thread; every wait goes back to the browser (ASYNCIFY), so the
// page stays alive while a program sits in its own loop.
#pragma once

#include <memory>
#include <string>

#include "host/common/options.h"
#include "platform/host.h"

namespace host {

std::unique_ptr<pc::Host> make_web_host(const HostOptions& options, const std::string& title,
                                        std::string& error);

// Tells the page the program has ended, with its exit code.
void web_program_ended(int code);

} // namespace host
