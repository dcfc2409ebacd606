// The toolkit's `make` on the pictures it reads itself: ILBM and screen
// pictures read as RGB with square pixels, fitted to the screen, brought
// down to four colours and written as a file.  The first byte picks the
// input's name; the second the palette, dither, fit and output kind.
#include <array>
#include <string>

#include "convert/make_picture.h"
#include "fuzz/fuzz_machine.h"
#include "tools/tesspic/picture_input.h"

namespace {

constexpr std::array<const char*, 8> names = {"in.lbm", "in.iff", "in.pic", "in.scn",
                                              "in.dab", "in.dax", "in.pak", "in.rlb"};
constexpr std::array<tesspic::PaletteChoice, 3> palettes = {
    tesspic::PaletteChoice::cga0, tesspic::PaletteChoice::cga1, tesspic::PaletteChoice::automatic};
constexpr std::array<tesspic::Dither, 3> dithers = {tesspic::Dither::none, tesspic::Dither::ordered,
                                                    tesspic::Dither::floyd};
constexpr std::array<tesspic::OutputKind, 7> kinds = {
    tesspic::OutputKind::dab, tesspic::OutputKind::pic, tesspic::OutputKind::scn,
    tesspic::OutputKind::dax, tesspic::OutputKind::pak, tesspic::OutputKind::rlb,
    tesspic::OutputKind::lbm};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = names[fuzz::take_byte(data, size) % names.size()];
    const std::uint8_t how = fuzz::take_byte(data, size);
    const tesspic::PaletteChoice palette = palettes[how % palettes.size()];
    const tesspic::Dither dither = dithers[(how / 3) % dithers.size()];
    const tesspic::Fit fit = (how & 0x80) != 0 ? tesspic::Fit::crop : tesspic::Fit::pad;
    const tesspic::OutputKind kind = kinds[(how / 9) % kinds.size()];

    fuzz::write_scratch_file(name, data, size);
    tesspic::RgbImage image;
    std::string error;
    if (!tesspic::read_any_picture((fuzz::scratch_folder() / name).string(), image, error))
        return 0;
    if (image.width < 0 || image.height < 0 ||
        image.rgb.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
        __builtin_trap();
    const std::vector<std::uint8_t> file =
        tesspic::make_picture_file(image, palette, dither, fit, kind);
    if (file.empty())
        __builtin_trap();
    return 0;
}
