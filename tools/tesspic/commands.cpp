#include "tools/tesspic/commands.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "convert/make_picture.h"
#include "convert/quantize.h"
#include "convert/screen_writer.h"
#include "picture/ilbm_format.h"
#include "picture/screen_formats.h"
#include "tools/tesspic/file_kinds.h"
#include "tools/tesspic/image_io.h"
#include "tools/tesspic/picture_input.h"

namespace tesspic {
namespace {

// The endings output_kind_of knows, for make and convert alike.
const char* const output_kinds_message =
    "the output must end in .dab, .pic, .scn, .dax, .pak, .rlb or .lbm";

bool ends_with_image(const std::string& name) {
    std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png" || tail == ".ppm" || tail == ".pgm";
}

struct Options {
    std::vector<std::string> files;
    std::string output;
    std::string adapter = "vga";
    std::string palette = "auto";
    std::string dither = "floyd";
    std::string fit = "pad";
    bool help = false;
};

// Options of every command; each command checks that it got what it needs.
bool parse(const char* command, const std::vector<std::string>& args, Options& o,
           std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "-o" || a == "--output") {
            if (!value(o.output))
                return false;
        } else if (a == "--adapter") {
            if (!value(o.adapter))
                return false;
        } else if (a == "--palette") {
            if (!value(o.palette))
                return false;
        } else if (a == "--dither") {
            if (!value(o.dither))
                return false;
        } else if (a == "--fit") {
            if (!value(o.fit))
                return false;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else
            o.files.push_back(a);
    }
    (void)command;
    return true;
}

} // namespace

int fail(const char* command, const std::string& message, int code) {
    std::fprintf(stderr, "tesspic %s: %s\n", command, message.c_str());
    return code;
}

int info_command(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!parse("info", args, o, error))
        return fail("info", error, exit_usage);
    if (o.files.empty())
        return fail("info", "no file given (tesspic info FILE...)", exit_usage);
    int code = exit_ok;
    for (const std::string& file : o.files) {
        std::vector<unsigned char> bytes;
        bool longer = false;
        if (!read_input(file, bytes, longer, error)) {
            fail("info", error, exit_bad_file);
            code = exit_bad_file;
            continue;
        }
        FileReport report = describe_file(file, bytes, longer);
        std::printf("%s:\n", file.c_str());
        for (const std::string& line : report.lines)
            std::printf("  %s\n", line.c_str());
        std::printf("  well-formed: %s\n", report.well_formed ? "yes" : "no");
        if (!report.well_formed)
            code = exit_bad_file;
    }
    return code;
}

int make_command(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!parse("make", args, o, error))
        return fail("make", error, exit_usage);
    if (o.files.size() != 1 || o.output.empty())
        return fail("make", "usage: tesspic make IN -o OUT", exit_usage);
    PaletteChoice palette;
    if (o.palette == "cga0")
        palette = PaletteChoice::cga0;
    else if (o.palette == "cga1")
        palette = PaletteChoice::cga1;
    else if (o.palette == "auto")
        palette = PaletteChoice::automatic;
    else
        return fail("make", "--palette must be cga0, cga1 or auto", exit_usage);
    Dither dither;
    if (o.dither == "none")
        dither = Dither::none;
    else if (o.dither == "ordered")
        dither = Dither::ordered;
    else if (o.dither == "floyd")
        dither = Dither::floyd;
    else
        return fail("make", "--dither must be none, ordered or floyd", exit_usage);
    Fit fit;
    if (o.fit == "pad")
        fit = Fit::pad;
    else if (o.fit == "crop")
        fit = Fit::crop;
    else
        return fail("make", "--fit must be pad or crop", exit_usage);
    OutputKind kind;
    if (!output_kind_of(o.output, kind))
        return fail("make", output_kinds_message, exit_usage);

    RgbImage image;
    if (!read_any_picture(o.files[0], image, error, 320, 200))
        return fail("make", o.files[0] + ": " + error, exit_bad_file);
    if (!write_whole_file(o.output, make_picture_file(image, palette, dither, fit, kind), error))
        return fail("make", error, exit_bad_file);
    return exit_ok;
}

int convert_command(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!parse("convert", args, o, error))
        return fail("convert", error, exit_usage);
    if (o.files.size() != 1 || o.output.empty())
        return fail("convert", "usage: tesspic convert IN -o OUT", exit_usage);
    // To an image: the picture as shown, as show writes it.
    if (o.output == "-" || ends_with_image(o.output))
        return show_command(args);
    OutputKind kind;
    if (!output_kind_of(o.output, kind))
        return fail("convert", output_kinds_message, exit_usage);
    std::vector<unsigned char> bytes;
    bool longer = false; // the programs read no further either
    if (!read_input(o.files[0], bytes, longer, error))
        return fail("convert", error, exit_bad_file);
    FileReport report = describe_file(o.files[0], bytes);
    if (report.kind != FileKind::raw_screen && report.kind != FileKind::packed_screen)
        return fail("convert",
                    o.files[0] + ": not a screen picture (use 'tesspic make' for photos)",
                    exit_bad_file);
    bool packed = report.kind == FileKind::packed_screen;
    picture::ScreenPicture pic;
    picture::decode_screen_picture(bytes, packed, picture::HeaderRule::first_byte,
                                   picture::player_data_limit, pic);
    ScreenImage screen = pic.image;
    if (packed) {
        // A packed picture carries no palette; keep the gap free of stray bytes.
        for (std::size_t offset : picture::palette_offsets)
            screen[offset] = 0;
    }
    if (!write_whole_file(o.output, encode_file(kind, screen, shown_colours(pic, packed)), error))
        return fail("convert", error, exit_bad_file);
    return exit_ok;
}

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"info",
         "usage: tesspic info FILE...\n\n"
         "Says what each file is (raw or packed screen picture, IFF ILBM, saved\n"
         "unfinished puzzle, Print Shop name or data file) and whether it is\n"
         "well-formed.  Exit code 1 when any file is unreadable or damaged.  Each file\n"
         "is read only as far as the largest valid file of its kind: 16391 bytes of a\n"
         "screen picture, 32 MiB of an ILBM, 1158 bytes of a saved puzzle, 65535\n"
         "graphics of a library; a longer file is reported as not well-formed.\n",
         info_command},
        {"show",
         "usage: tesspic show FILE -o OUT.png|OUT.ppm|OUT.pgm [--adapter NAME]\n\n"
         "Draws the picture as the player shows it on the adapter (cga, mcga, ega,\n"
         "ega64, egamono, vga, hercules, att; default vga), through the player's own\n"
         "readers.  A Print Shop library (.NAM, .PNM, .DAT or .POG) becomes a contact\n"
         "sheet of its graphics with their names, at most the first 1200 (it says so\n"
         "when there are more).  OUT ending in .ppm is a PPM, in .pgm a PGM of the\n"
         "colour numbers (not for a contact sheet), else a PNG; - writes a PPM to\n"
         "standard output, for netpbm's tools.\n",
         show_command},
        {"make",
         "usage: tesspic make IN -o OUT [--palette cga0|cga1|auto]\n"
         "                   [--dither none|ordered|floyd] [--fit pad|crop]\n\n"
         "Turns a photo or drawing (PNG or JPEG, also an IFF ILBM or screen picture)\n"
         "into a four-colour 320 x 200 picture, fitted to the 4:3 screen.  Pictures of\n"
         "up to 100 million pixels and 65535 pixels a side are taken; larger ones are\n"
         "refused (exit code 1).  A file that is damaged or ends before its picture\n"
         "does (a truncated PNG or JPEG alike; a screen picture or ILBM that 'tesspic\n"
         "info' calls not well-formed) is refused with exit code 1 and nothing is\n"
         "written.  CMYK JPEGs are taken.\n\n"
         "OUT ends in .dab, .pic, .scn, .dax, .pak, .rlb or .lbm.  --palette auto (the\n"
         "default) picks the best four of the sixteen colours, stored in the picture\n"
         "for EGA and VGA; cga0 and cga1 are the bright CGA colour sets.  --dither\n"
         "defaults to floyd.  --fit pad (the default) shows the whole photo, with\n"
         "bands of colour 0 beside or above and below it; crop fills the screen and\n"
         "cuts off what overhangs, evenly.  IN may be - (at most 1 GiB).  OUT is\n"
         "replaced only once it is complete; it keeps its permission bits, and a\n"
         "symbolic link there is refused.\n",
         make_command},
        {"convert",
         "usage: tesspic convert IN -o OUT\n\n"
         "Converts between the screen picture formats (.pic .scn .dab .dax .pak .rlb)\n"
         "and to IFF ILBM (.lbm), reading IN as the player does (its first 16391\n"
         "bytes; a short picture shows black where it ends).  IN may be - .  OUT is\n"
         "replaced as by make.  OUT ending in .png, .ppm or .pgm, or - (a PPM on\n"
         "standard output), gets the picture as show draws it.\n",
         convert_command},
    };
    return all;
}

int run_command(const Command& command, const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(command.help, stdout);
            return exit_ok;
        }
    return command.run(args);
}

} // namespace tesspic
