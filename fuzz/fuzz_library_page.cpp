// The Print Shop library reader: a name file and its data file (.NAM with
// .DAT, or .PNM with .POG behind its lead-in) read a page at a time and shown
// as the picker's previews, paging forwards and back as the input says.
//
// Input: flags (bit 0: the P kinds), two bytes where the name file ends,
// one byte of page moves (a bit each: 1 forward, 0 back), then the two files.
#include <cstring>

#include "fuzz/fuzz_machine.h"
#include "maker/functions/function_globals.h"
#include "maker/functions/image_picker.h"
#include "maker/functions/library_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t flags = fuzz::take_byte(data, size);
    std::size_t split = fuzz::take_byte(data, size);
    split |= std::size_t(fuzz::take_byte(data, size)) << 8;
    const std::uint8_t moves = fuzz::take_byte(data, size);
    if (split > size)
        split = size;

    fuzz::machine_for(pc::AdapterKind::cga);
    const bool pog = (flags & 1) != 0;
    fuzz::write_scratch_file(pog ? "LIB.PNM" : "LIB.NAM", data, split);
    fuzz::write_scratch_file(pog ? "LIB.POG" : "LIB.DAT", data + split, size - split);
    std::strcpy(maker::names_path, pog ? "C:\\LIB.PNM" : "C:\\LIB.NAM");
    maker::pair_data_path();

    maker::page_first = 0;
    maker::read_library_page(0, true);
    maker::draw_page_previews();
    for (int move = 0; move < 8; ++move) {
        if ((moves >> move) & 1)
            maker::next_page_action(0);
        else
            maker::previous_page_action(0);
        if (maker::graphic_count != 0 && maker::page_first >= maker::graphic_count)
            __builtin_trap();
    }
    return 0;
}
