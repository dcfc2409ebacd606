// The toolkit's `info`: a file of any kind told by its name and its bytes.
// The first byte picks the name's extension.
#include <array>
#include <string>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "tools/tesspic/file_kinds.h"

namespace {

constexpr std::array<const char*, 14> names = {"a.pic", "a.scn", "a.dab", "a.dax", "a.pak",
                                               "a.rlb", "a.lbm", "a.iff", "a.qms", "a.nam",
                                               "a.pnm", "a.dat", "a.pog", "a.bin"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = names[fuzz::take_byte(data, size) % names.size()];
    const tesspic::FileReport report =
        tesspic::describe_file(name, std::vector<std::uint8_t>(data, data + size));
    for (const std::string& line : report.lines)
        if (line.size() > 4096)
            __builtin_trap();
    return 0;
}
