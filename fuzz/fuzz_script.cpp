// The headless host's script parser: any text either parses or gives one
// "NAME:LINE: ..." message, and every command it keeps is in range.
#include <string>
#include <string_view>

#include "host/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = host::parse_script(text, "fuzz", error);
    if (!script) {
        if (error.rfind("fuzz:", 0) != 0)
            __builtin_trap();
        return 0;
    }
    for (const host::Command& command : script->commands)
        if (command.line < 1 || command.button < 0 || command.button > 1)
            __builtin_trap();
    // Each line alone as a key name as well.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        host::parse_key_name(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
