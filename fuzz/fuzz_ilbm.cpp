// The IFF ILBM reader: the pure decoder the toolkit uses and the player's own
// reader, which draws straight into the screen memory of the chosen adapter.
// The first byte picks the adapter; the rest is the file.
#include <array>

#include "fuzz/fuzz_machine.h"
#include "picture/ilbm_format.h"
#include "player/pictures/ilbm_reader.h"

namespace {

constexpr std::array<pc::AdapterKind, 7> adapters = {
    pc::AdapterKind::cga,  pc::AdapterKind::vga, pc::AdapterKind::ega,     pc::AdapterKind::ega64,
    pc::AdapterKind::mcga, pc::AdapterKind::att, pc::AdapterKind::hercules};

// The graphics kernel's driver numbers, as the player passes them.
int driver_number(pc::AdapterKind adapter) {
    switch (adapter) {
    case pc::AdapterKind::cga:
        return 1;
    case pc::AdapterKind::mcga:
        return 2;
    case pc::AdapterKind::ega:
        return 3;
    case pc::AdapterKind::ega64:
        return 4;
    case pc::AdapterKind::hercules:
        return 7;
    case pc::AdapterKind::att:
        return 8;
    default:
        return 9;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pc::AdapterKind adapter = adapters[fuzz::take_byte(data, size) % adapters.size()];

    picture::IlbmPicture decoded;
    const picture::IlbmStatus status = picture::decode_ilbm({data, size}, decoded);
    if (status == picture::IlbmStatus::ok &&
        decoded.pixels.size() != std::size_t(decoded.header.width) * decoded.header.height)
        __builtin_trap();

    fuzz::machine_for(adapter);
    fuzz::write_scratch_file("FUZZ.LBM", data, size);
    std::int16_t driver = 0, mode = 0, max_colour = 0;
    player::load_iff_picture("FUZZ.LBM", driver_number(adapter), driver, mode, max_colour);
    return 0;
}
