// `tesspic palette`: sets the four palette bytes of a raw screen picture, so
// that the player shows a maker picture (which stores none) in the maker's
// colours, or any picture in the colours chosen.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "picture/screen_formats.h"
#include "tools/tesspic/commands.h"
#include "tools/tesspic/file_kinds.h"
#include "tools/tesspic/picture_input.h"

namespace tesspic {
namespace {

constexpr std::uint8_t highest_register_value = 0x3F;

struct NamedPalette {
    const char* name;
    picture::ScreenPalette values;
};

// The maker's start-up colours, the player's for a raw picture without
// palette bytes, the bright CGA sets (set 1 is the player's standard mode),
// and no palette at all.
const NamedPalette named_palettes[] = {
    {"maker", picture::maker_standard_palette}, {"player", picture::player_substitute_palette},
    {"cga0", {0x00, 0x12, 0x14, 0x16}},         {"cga1", packed_picture_palette},
    {"none", {0x00, 0x00, 0x00, 0x00}},
};

// One register value: 0x hex or decimal, 0 to 0x3F.
bool parse_value(const std::string& text, std::uint8_t& value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos)
        return false;
    const unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    if (digits.size() > 4 || v > highest_register_value)
        return false;
    value = std::uint8_t(v);
    return true;
}

bool parse_palette(const std::string& text, picture::ScreenPalette& palette) {
    for (const NamedPalette& p : named_palettes)
        if (text == p.name) {
            palette = p.values;
            return true;
        }
    std::size_t start = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::size_t comma = text.find(',', start);
        const bool last = i + 1 == palette.size();
        if (last != (comma == std::string::npos))
            return false;
        if (!parse_value(text.substr(start, last ? std::string::npos : comma - start), palette[i]))
            return false;
        start = comma + 1;
    }
    return true;
}

// Where in the file the palette bytes are, or a reason why they cannot be set.
bool palette_position(const std::string& path, const std::vector<unsigned char>& bytes, bool longer,
                      std::size_t& start, std::string& why) {
    const FileReport report = describe_file(path, bytes, longer);
    if (report.kind == FileKind::packed_screen) {
        why = "a packed picture carries no palette bytes (convert it to a raw picture first)";
        return false;
    }
    if (report.kind != FileKind::raw_screen) {
        why = "not a raw screen picture (.pic .scn .dab .dax)";
        return false;
    }
    if (!report.well_formed) {
        why = "not well-formed (see 'tesspic info'); left as it is";
        return false;
    }
    picture::ScreenPicture pic;
    picture::decode_screen_picture(bytes, false, picture::HeaderRule::first_byte,
                                   picture::player_data_limit, pic);
    // The maker never reads a header in a .DAB: the programs would look for
    // the palette in different places.
    if (pic.header && extension_of(path) == ".dab") {
        why = "its first byte 0xFD is an image header to the player and a picture byte to the "
              "maker; left as it is";
        return false;
    }
    start = pic.header ? picture::image_header_size : 0;
    return true;
}

const char* const palette_names_text = "maker, player, cga0, cga1 or none";

} // namespace

int palette_command(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size())
            output = args[++i];
        else if (args[i].size() > 1 && args[i][0] == '-')
            return fail("palette", "unknown option " + args[i], exit_usage);
        else
            words.push_back(args[i]);
    }
    if (words.size() != 2)
        return fail("palette", "usage: tesspic palette FILE PALETTE [-o OUT]", exit_usage);
    const std::string& input = words[0];
    picture::ScreenPalette palette{};
    if (!parse_palette(words[1], palette))
        return fail("palette",
                    "PALETTE is " + std::string(palette_names_text) +
                        ", or four register values 0-0x3F such as 0x00,0x14,0x11,0x1F",
                    exit_usage);
    if (input == "-")
        return fail("palette", "FILE must be a file (its kind is told by its name)", exit_usage);
    if (output.empty())
        output = input;
    else if (output != "-" && extension_of(output) != extension_of(input))
        return fail("palette", "OUT must end as FILE does ('tesspic convert' changes the kind)",
                    exit_usage);

    std::vector<unsigned char> bytes;
    std::string error;
    bool longer = false;
    if (!read_input(input, bytes, longer, error))
        return fail("palette", error, exit_bad_file);
    std::size_t start = 0;
    if (!palette_position(input, bytes, longer, start, error))
        return fail("palette", input + ": " + error, exit_bad_file);
    for (std::size_t i = 0; i < palette.size(); ++i)
        bytes[start + picture::palette_offsets[i]] = palette[i];
    if (!write_whole_file(output, bytes, error))
        return fail("palette", error, exit_bad_file);
    return exit_ok;
}

} // namespace tesspic
