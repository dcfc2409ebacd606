// Raw and packed screen pictures: the shared decoder with every header rule,
// the player's loader (CGA-layout memory, or the Hercules conversion) and the
// maker's "Load Puzzle Screen" reader.  The first byte picks the reader and
// the file kind; the rest is the file.
#include <array>

#include "fuzz/fuzz_machine.h"
#include "maker/functions/puzzle_screen.h"
#include "picture/screen_formats.h"
#include "player/pictures/screen_loader.h"

namespace {

constexpr std::array<const char*, 6> player_names = {"FUZZ.PIC", "FUZZ.SCN", "FUZZ.DAB",
                                                     "FUZZ.DAX", "fuzz.pak", "fuzz.rlb"};
constexpr std::array<const char*, 4> maker_names = {"FUZZ.DAB", "FUZZ.DAX", "FUZZ.PAK", "FUZZ.RLB"};

void decode_every_way(std::span<const std::uint8_t> file) {
    using picture::HeaderRule;
    for (bool packed : {false, true})
        for (HeaderRule rule : {HeaderRule::first_byte, HeaderRule::always, HeaderRule::never})
            for (std::size_t limit : {picture::player_data_limit, picture::maker_data_limit}) {
                picture::ScreenPicture decoded;
                picture::decode_screen_picture(file, packed, rule, limit, decoded);
                if (decoded.data_bytes > limit || decoded.stream_bytes > picture::visible_bytes)
                    __builtin_trap();
            }
    // A target shorter than a screen must never be written past.
    std::array<std::uint8_t, 5000> small{};
    picture::unpack_screen(file, small);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t choice = fuzz::take_byte(data, size);
    decode_every_way({data, size});

    if ((choice & 0x80) == 0) {
        const bool hercules = (choice & 0x40) != 0;
        fuzz::machine_for(hercules ? pc::AdapterKind::hercules : pc::AdapterKind::vga);
        const char* name = player_names[choice % player_names.size()];
        fuzz::write_scratch_file(name, data, size);
        player::load_screen_picture(name, hercules ? 7 : 9, !hercules);
    } else {
        fuzz::machine_for(pc::AdapterKind::cga);
        const char* name = maker_names[choice % maker_names.size()];
        fuzz::write_scratch_file(name, data, size);
        maker::load_puzzle_screen(name);
    }
    return 0;
}
