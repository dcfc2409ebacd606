/*
 * Carries out the commands of the tesspic tool, which describe, show, make and convert picture
 * files and set their palettes. run_command prints a command's help or calls the function that the
 * table in commands() holds for it. The commands here first have parse sort their arguments into
 * an Options, then check these, then read the input. make and convert build the whole output in
 * memory before it is written. Errors go through fail to standard error, and the value a command
 * returns is the exit code.
 */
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

// Compares the last four characters without regard to case, so "A.PNG" counts. A name of fewer
// than four characters leaves the tail empty and matches nothing.
bool ends_with_image(const std::string& name) {
    std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can have in a name with accented letters.
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png" || tail == ".ppm" || tail == ".pgm";
}

// What the command line said, still as text. The values set here hold when an option is not given,
// so they must stay among those the commands accept and agree with the defaults named in the help
// texts.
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
    // One pass over the arguments, with options and files in any order. When an option is repeated
    // the last one counts: "--fit pad --fit crop" leaves crop. Values are stored unchecked.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // see it again. For "in.png -o out.pic" the option is at 1, the value at 2, and the loop
        // then ends. The value may look like an option: "-o -" sets the output to "-", and "-o
        // --fit" sets it to "--fit".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // run_command answers these before a command runs; taking them here as well keeps them
        // from being reported as unknown options.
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
            // A lone "-" is too short to come here and is kept as a file name. A file whose name
            // begins with a dash has to be given with a folder, as in "./-x.pic".
            error = "unknown option " + a;
            return false;
        } else
            o.files.push_back(a);
    }
    (void)command;
    return true;
}

// A packed picture has no palette bytes, so a raw one's colours cannot go
// with it; without palette bytes the player's colours change all the same.
void warn_palette_lost(const std::string& input, const std::string& output,
                       const picture::ScreenPalette& palette) {
    // A notice, not an error: the output is already written and the exit code stays exit_ok. A
    // palette equal to ScreenPalette{} stands for a raw picture without palette bytes; the colours
    // it had until now are then the player's substitute ones, and those are named instead.
    const std::string standard = palette_values_text(packed_picture_palette);
    if (palette != picture::ScreenPalette{})
        std::fprintf(stderr,
                     "tesspic convert: %s: a packed picture carries no palette, so its palette "
                     "(%s) cannot be kept; the player shows %s with its standard colours (%s)\n",
                     input.c_str(), palette_values_text(palette).c_str(), output.c_str(),
                     standard.c_str());
    else
        std::fprintf(stderr,
                     "tesspic convert: %s: the player shows %s with its standard colours (%s), "
                     "not those of a raw picture without palette bytes (%s)\n",
                     input.c_str(), output.c_str(), standard.c_str(),
                     palette_values_text(picture::player_substitute_palette).c_str());
}

} // namespace

// Prints the message and hands the code back unchanged, so a command can report and return in one
// statement. info_command ignores the result, as it goes on to its next file.
int fail(const char* command, const std::string& message, int code) {
    std::fprintf(stderr, "tesspic %s: %s\n", command, message.c_str());
    return code;
}

// Goes through the whole list even after a bad file. With three files of which the second cannot
// be read, the first and third are still described, and the result is exit_bad_file. Reports go to
// standard output and read errors to standard error.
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
        // Set when the file goes on past the part that is read. It is handed to describe_file,
        // because the bytes alone would not show that something follows them.
        bool longer = false;
        if (!read_input(file, bytes, longer, error)) {
            fail("info", error, exit_bad_file);
            code = exit_bad_file;
            continue;
        }
        // Both variables filled by read_input are declared inside the loop, so nothing of one file
        // carries over into the report on the next.
        FileReport report = describe_file(file, bytes, longer);
        std::printf("%s:\n", file.c_str());
        for (const std::string& line : report.lines)
            std::printf("  %s\n", line.c_str());
        std::printf("  well-formed: %s\n", report.well_formed ? "yes" : "no");
        // code is changed in one direction only, so a good file after a bad one does not turn the
        // result back into success.
        if (!report.well_formed)
            code = exit_bad_file;
    }
    return code;
}

// Checks the option values and the output's ending before it opens a file, so a mistyped option
// ends with exit_usage and no file is read or written. Later failures, of reading and of writing
// alike, give exit_bad_file.
int make_command(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!parse("make", args, o, error))
        return fail("make", error, exit_usage);
    if (o.files.size() != 1 || o.output.empty())
        return fail("make", "usage: tesspic make IN -o OUT", exit_usage);
    // Has no initial value: each branch below sets it or leaves the function. A new value needs a
    // branch, a place in the message and one in the help text. The same goes for dither and fit.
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
    // The format comes from the output's name alone, and is known before the input is read.
    if (!output_kind_of(o.output, kind))
        return fail("make", output_kinds_message, exit_usage);

    RgbImage image;
    // The message from read_any_picture is put behind the file's name here, while those of
    // read_input and write_whole_file are printed as they come.
    if (!read_any_picture(o.files[0], image, error, 320, 200))
        return fail("make", o.files[0] + ": " + error, exit_bad_file);
    // The file's bytes are complete before write_whole_file is called with them, so the output is
    // not touched while the picture is still being made.
    if (!write_whole_file(o.output, make_picture_file(image, palette, dither, fit, kind), error))
        return fail("make", error, exit_bad_file);
    return exit_ok;
}

// Decodes a raw or packed screen picture and encodes it again in the format of the output's
// ending. When the output is "-" or an image, the command ends early: show_command gets the same
// arguments, unparsed, and reads them for itself.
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
    // Reached when the output is neither "-" nor an image; what is left must have one of the
    // endings that make also takes.
    OutputKind kind;
    if (!output_kind_of(o.output, kind))
        return fail("convert", output_kinds_message, exit_usage);
    std::vector<unsigned char> bytes;
    bool longer = false; // the programs read no further either
    if (!read_input(o.files[0], bytes, longer, error))
        return fail("convert", error, exit_bad_file);
    // Unlike info_command, this does not pass on longer, and report.well_formed is not looked at
    // below. A picture that is too long or too short is therefore still converted, from the bytes
    // the player would read.
    FileReport report = describe_file(o.files[0], bytes);
    if (report.kind != FileKind::raw_screen && report.kind != FileKind::packed_screen)
        return fail("convert",
                    o.files[0] + ": not a screen picture (use 'tesspic make' for photos)",
                    exit_bad_file);
    // An empty picture has a kind that is accepted above, so it needs a check of its own;
    // otherwise a picture without content would be written as if the conversion had worked.
    if (report.empty_picture)
        return fail("convert", o.files[0] + ": an empty picture (it holds no picture data)",
                    exit_bad_file);
    // Decides three things below: how the bytes are decoded, whether the standard colours are
    // filled in, and whether a lost palette is reported.
    bool packed = report.kind == FileKind::packed_screen;
    picture::ScreenPicture pic;
    picture::decode_screen_picture(bytes, packed, picture::HeaderRule::first_byte,
                                   picture::player_data_limit, pic);
    // A copy, so that changing its palette bytes leaves pic as decoded. shown_colours and
    // warn_palette_lost still need the original.
    ScreenImage screen = pic.image;
    // The two arrays run side by side: entry i of palette_offsets is the place in the screen bytes
    // that receives colour i. A raw picture skips this and keeps the bytes it came with.
    if (packed) {
        // A raw picture keeps the colours the packed one is shown with.
        for (std::size_t i = 0; i < picture::palette_offsets.size(); ++i)
            screen[picture::palette_offsets[i]] = packed_picture_palette[i];
    }
    if (!write_whole_file(o.output, encode_file(kind, screen, shown_colours(pic, packed)), error))
        return fail("convert", error, exit_bad_file);
    // Comes after the write, so nothing is said about an output that does not exist. Packed to
    // packed loses nothing, since both are shown with the standard colours, and a raw picture made
    // .lbm has its shown colours passed to encode_file.
    if (!packed && (kind == OutputKind::pak || kind == OutputKind::rlb))
        warn_palette_lost(o.files[0], o.output, pic.palette);
    return exit_ok;
}

// The table is built at the first call and lasts until the program ends, so references to its
// entries stay valid. A row holds the name, the help text and the function, in that order. The
// help texts repeat limits and defaults that the code sets elsewhere, such as floyd and pad in
// Options, so a change there has to be made here too.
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
         "colour numbers (not for a contact sheet; its maxval is the mode's highest\n"
         "colour number: 1, 3 or 15), else a PNG; - writes a PPM to standard output,\n"
         "for netpbm's tools.\n",
         show_command},
        {"make",
         "usage: tesspic make IN -o OUT [--palette cga0|cga1|auto]\n"
         "                   [--dither none|ordered|floyd] [--fit pad|crop]\n\n"
         "Turns a photo or drawing (PNG, JPEG or netpbm's PBM, PGM, PPM and PAM, also\n"
         "an IFF ILBM or screen picture) into a four-colour 320 x 200 picture, fitted\n"
         "to the 4:3 screen; an alpha channel is ignored.  Pictures of up to 100\n"
         "million pixels and 65535 pixels a side are taken; larger ones are\n"
         "refused (exit code 1).  A file that is damaged or ends before its picture\n"
         "does (a truncated PNG, JPEG or netpbm picture alike; a screen picture or\n"
         "ILBM that 'tesspic info' calls not well-formed) is refused with exit code 1\n"
         "and nothing is written.  CMYK JPEGs are taken.\n\n"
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
         "standard output), gets the picture as show draws it.\n\n"
         "Packed pictures (.pak .rlb) carry no palette; the player shows them with\n"
         "its standard colours.  A packed picture made raw gets those colours as its\n"
         "palette bytes, so it looks as before; a raw picture made packed loses its\n"
         "colours, which convert says on standard error.\n",
         convert_command},
        {"palette",
         "usage: tesspic palette FILE PALETTE [-o OUT]\n\n"
         "Sets the four palette bytes of a raw screen picture (.pic .scn .dab .dax),\n"
         "the colours the player (on EGA and VGA) and the maker show it with.  The\n"
         "maker stores none, and the two programs show a picture without them in\n"
         "different colours: the maker in 0x00 0x14 0x11 0x1F, the player in\n"
         "0x00 0x03 0x04 0x07.  PALETTE is one of\n"
         "  maker   0x00,0x14,0x11,0x1F  black, light red, light blue, white: the\n"
         "                               maker's colours\n"
         "  player  0x00,0x03,0x04,0x07  black, cyan, red, light grey: the player's\n"
         "                               colours for a picture without palette bytes\n"
         "  cga0    0x00,0x12,0x14,0x16  black, light green, light red, yellow\n"
         "  cga1    0x00,0x13,0x15,0x17  black, light cyan, light magenta, white: the\n"
         "                               player's standard colours\n"
         "  none    0,0,0,0              no palette bytes: each program its own\n"
         "or four register values 0-0x3F (decimal or 0x hex) for registers 0-3, such\n"
         "as 0x00,0x14,0x11,0x1F.  Nothing else of the file changes.  OUT (FILE\n"
         "itself when not given) must end as FILE does and is replaced as by make;\n"
         "- writes to standard output.  Packed pictures carry no palette bytes, and\n"
         "a file 'tesspic info' calls not well-formed is left as it is (exit code 1).\n",
         palette_command},
    };
    return all;
}

// Looks for a help option anywhere among the arguments before they are parsed, so help is given
// even when the rest is wrong. It also wins as the value of another option: "make -o --help"
// prints the help of make.
int run_command(const Command& command, const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            // fputs takes the text as it is, with no meaning for percent signs, and adds no line
            // end, so a help text has to finish with its own.
            std::fputs(command.help, stdout);
            return exit_ok;
        }
    return command.run(args);
}

} // namespace tesspic
