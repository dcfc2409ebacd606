// `tesspic show`: a picture drawn by the player's own readers on an emulated
// adapter (an ILBM on EGA/VGA by the ILBM rules alone, shown_frame.h), or a
// clip-art library as a contact sheet.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/common/options.h"
#include "host/headless/scripted_machine.h"
#include "maker/functions/function_globals.h"
#include "maker/functions/library_reader.h"
#include "picture/ilbm_format.h"
#include "platform/display/display.h"
#include "platform/graphics/graphics.h"
#include "player/pictures/ilbm_reader.h"
#include "player/pictures/screen_loader.h"
#include "player/shell/display_setup.h"
#include "player/shell/globals.h"
#include "tools/tesspic/commands.h"
#include "tools/tesspic/file_kinds.h"
#include "tools/tesspic/image_io.h"
#include "tools/tesspic/shown_frame.h"

namespace tesspic {
namespace {

namespace fs = std::filesystem;

// Bounds how much of a library is read and how tall the sheet can get: 1200 graphics make 200
// rows.
constexpr std::size_t max_sheet_graphics = 1200;

// A private drive C: holding one copy of the input under a plain 8.3 name,
// so any host name (or standard input) reaches the readers the same way.
struct ScratchDrive {
    // Empty when the folder could not be made, which put reports as failure and the destructor
    // skips. Pass this type by reference: a copy would remove the folder when it goes out of
    // scope, while the first still uses it.
    fs::path folder;
    ScratchDrive() {
        char pattern[] = "/tmp/tesspic-XXXXXX";
        if (char* made = ::mkdtemp(pattern))
            folder = made;
    }
    ~ScratchDrive() {
        // The error code form of remove_all does not report a failed removal by an exception,
        // which would be fatal in a destructor.
        std::error_code ignored;
        if (!folder.empty())
            fs::remove_all(folder, ignored);
    }
    bool put(const std::string& name, const std::vector<unsigned char>& bytes) {
        if (folder.empty())
            return false;
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return bool(out);
    }
};

// The folder is given to the machine by path, so the drive must outlive the machine. Both users
// declare the drive first, which makes it the last of the two to be destroyed.
pc::MachineConfig machine_for(const ScratchDrive& drive, pc::AdapterKind adapter) {
    pc::MachineConfig config;
    config.adapter = adapter;
    config.mouse = pc::MouseSetup::none;
    config.drives = {{'C', drive.folder.string(), true}};
    return config;
}

} // namespace

// Runs the player's reader inside an emulated machine and takes the screen it leaves. Failures
// inside the run are passed out through problem, so the caller must hand it in empty; a leftover
// text would count as a failure. highest_colour may be null.
bool frame_from_reader(const std::string& input, FileKind kind,
                       const std::vector<unsigned char>& bytes, pc::AdapterKind adapter,
                       const std::string& adapter_name, pc::Frame& frame, std::string& problem,
                       int* highest_colour) {
    // The readers pick the format by name, as the player's file menu gives it.
    std::string ext = extension_of(input);
    // An ILBM recognised under some other extension, or none, still needs a name that leads the
    // reader to the ILBM rules.
    if (kind == FileKind::ilbm && ext != ".lbm" && ext != ".iff")
        ext = ".lbm";
    if (kind == FileKind::raw_screen && ext.empty())
        ext = ".pic";
    // Only the extension of the input's name is kept, so spaces, long names and folders on the
    // host do not matter.
    std::string name = "picture" + ext;
    ScratchDrive drive;
    if (!drive.put(name, bytes)) {
        problem = "cannot make a scratch folder";
        return false;
    }
    host::ScriptedMachine machine({}, machine_for(drive, adapter));
    machine.run([&] {
        // Without an open display there is nothing to draw on, so the run ends before a file is
        // read.
        if (!player::open_display()) {
            problem = "the player has no graphics on a " + adapter_name + " adapter";
            return;
        }
        std::uint16_t error;
        if (kind == FileKind::ilbm) {
            error = player::load_iff_picture(name, player::detected_adapter, player::display_driver,
                                             player::display_mode, player::max_colour);
            // A mode of -1 with no error code means the file was read but no mode of this adapter
            // suits it, so it gets a message of its own rather than a DOS error.
            if (!error && player::display_mode == -1)
                problem = "the player cannot show this picture on a " + adapter_name + " adapter";
        } else {
            error = player::load_screen_picture(name, player::detected_adapter, player::ega_or_vga);
        }
        if (error)
            problem = "DOS error " + std::to_string(error) + " while reading";
    });
    // The lambda's return leaves only the run, so its outcome is picked up here, before the frame
    // is fetched.
    if (!problem.empty())
        return false;
    frame = machine.frame();
    // The highest number is one less than the count: a 16 colour mode gives 15.
    if (highest_colour)
        *highest_colour = machine.machine().display().mode().colours - 1;
    return true;
}

namespace {

// Has two routes. An ILBM that decodes and suits the EGA/VGA planes is turned into a frame
// directly; everything else goes through frame_from_reader, including an ILBM that decode_ilbm
// rejects, so that the player's reader gives the verdict on it.
int show_picture(const std::string& input, FileKind kind, const std::vector<unsigned char>& bytes,
                 pc::AdapterKind adapter, const std::string& adapter_name,
                 const std::string& output) {
    pc::Frame frame;
    std::string problem, error;
    if (kind == FileKind::ilbm) {
        picture::IlbmPicture decoded;
        if (picture::decode_ilbm(bytes, decoded) == picture::IlbmStatus::ok) {
            const picture::BitmapHeader& h = decoded.header;
            // Tested before the call below, since h refers into decoded and decoded is moved away
            // there.
            if (h.width == 0 || h.height == 0)
                return fail("show", input + ": " + empty_picture_text(h.width, h.height),
                            exit_bad_file);
            // On the EGA/VGA planes no machine is needed to give the reader's frame.
            std::array<std::uint32_t, 16> rgb_of{};
            if (colours_from_ilbm_picture(std::move(decoded), adapter, frame, rgb_of)) {
                // The EGA/VGA planes: sixteen colours.
                if (!write_shown(output, frame.width, frame.height, frame.colours, 15, rgb_of,
                                 error))
                    return fail("show", error, exit_bad_file);
                return exit_ok;
            }
        }
    } else if (describe_file(input, bytes).empty_picture) {
        return fail("show", input + ": an empty picture (it holds no picture data)", exit_bad_file);
    }
    int highest_colour = 0;
    if (!frame_from_reader(input, kind, bytes, adapter, adapter_name, frame, problem,
                           &highest_colour))
        return fail("show", input + ": " + problem, exit_bad_file);
    if (!write_shown(output, frame.width, frame.height, frame.rgb.data(), &frame.colours,
                     highest_colour, error))
        return fail("show", error, exit_bad_file);
    return exit_ok;
}

// Contact sheet: six graphics a row, each with its name underneath, drawn on
// the VGA's 640 x 480 screen a page at a time and the pages stacked.  A
// library of more graphics shows its first max_sheet_graphics.
int show_library(const std::string& input, const std::string& output) {
    // Either file of the pair may be named; the extension tells which kind of library it is and
    // the other name is built from the shared base. For art/clips.pog the names come from
    // art/clips.pnm and the graphics from art/clips.pog.
    std::string ext = extension_of(input);
    bool pog = ext == ".pnm" || ext == ".pog";
    fs::path base = fs::path(input).replace_extension();
    std::string names_file =
        base.string() + (pog ? (ext == ".pnm" ? ext : ".pnm") : (ext == ".nam" ? ext : ".nam"));
    std::string data_file = base.string() + (pog ? ".pog" : ".dat");
    // Keep the user's spelling of the other file's extension where it exists.
    auto existing = [](const std::string& path) {
        if (fs::exists(path))
            return path;
        std::string upper = path;
        // The last four characters are the dot and three letters, so the base name keeps its case.
        // The upper case form is returned without a look at the disk; if that is missing too,
        // read_file reports it.
        for (std::size_t i = path.size() - 4; i < path.size(); ++i)
            upper[i] = char(std::toupper(upper[i]));
        return upper;
    };
    std::vector<unsigned char> names, data;
    std::string error;
    bool more_names = false, more_data = false;
    if (!read_file(existing(names_file), max_sheet_graphics * maker::name_record_bytes, names,
                   more_names, error))
        return fail("show", error, exit_bad_file);
    std::size_t lead = pog ? maker::pog_lead_in : 0;
    // Counts whole records, so a partial one at the end is left out. This count, not the size of
    // the data file, decides how many graphics are read and drawn.
    std::size_t count = names.size() / maker::name_record_bytes;
    if (count == 0)
        return fail("show", input + ": the library holds no graphics", exit_bad_file);
    // The limit covers the lead-in and one graphic for each name, which is as much as the sheet
    // can use.
    if (!read_file(existing(data_file), lead + count * maker::graphic_bytes, data, more_data,
                   error))
        return fail("show", error, exit_bad_file);
    if (more_names) {
        // The total for the message comes from the file's size, as the names in memory stop at the
        // limit. If the size cannot be had, the message says "more than" the number shown.
        std::error_code unknown;
        std::uintmax_t size = fs::file_size(existing(names_file), unknown);
        std::string of = unknown ? "more than " + std::to_string(count)
                                 : std::to_string(size / maker::name_record_bytes);
        std::fprintf(stderr, "tesspic show: %s: the sheet shows the first %zu of %s graphics\n",
                     input.c_str(), count, of.c_str());
    }

    // Chosen to fill the VGA screen exactly: 6 * 106 + 4 = 640 and 7 * 68 + 4 = 480, with 2 pixels
    // left over at each edge. Changing a cell size or the row count means changing the other
    // numbers with it.
    constexpr int per_row = 6, cell_w = 106, cell_h = 68, per_page = per_row * 7;
    pc::Frame sheet;
    sheet.width = per_row * cell_w + 4;
    // Rounds up, so a last row that is not full still gets its place: 50 graphics take 9 rows and
    // a sheet 616 pixels high.
    int sheet_rows = int((count + per_row - 1) / per_row);
    sheet.height = sheet_rows * cell_h + 4;
    // The white remains visible as the 2 pixel margin; the page copies below cover the rest.
    sheet.rgb.assign(std::size_t(sheet.width) * sheet.height, 0xFFFFFF);

    // The graphics as the maker's picker has them: read by its own reader,
    // a page of four at a time, from copies of the two files.
    ScratchDrive drive;
    const std::string library = pog ? "LIBRARY.PNM" : "LIBRARY.NAM";
    if (!drive.put(library, names) || !drive.put(pog ? "LIBRARY.POG" : "LIBRARY.DAT", data))
        return fail("show", "cannot make a scratch folder", exit_bad_file);
    host::ScriptedMachine machine({}, machine_for(drive, pc::AdapterKind::vga));
    // Rounded up to whole pages, and the buffers with it, because the reader is handed room for a
    // full page at a time. With four slots a page, 50 graphics need 13 pages and 2 slots stay
    // spare.
    const std::size_t pages = (count + maker::page_slots - 1) / maker::page_slots;
    std::vector<std::uint8_t> page_names(pages * maker::page_slots * maker::name_record_bytes);
    std::vector<std::uint8_t> graphics(pages * maker::page_slots * maker::graphic_bytes);
    machine.run([&] {
        // The page reader is given no file name; it works from the maker's globals, so the path
        // has to be set before the first page is read. The path is the emulated drive's, not the
        // host's.
        std::snprintf(maker::names_path, sizeof maker::names_path, "C:\\%s", library.c_str());
        maker::pair_data_path();
        for (std::size_t page = 0; page < pages; ++page)
            maker::read_library_page_into(
                std::uint16_t(page * maker::page_slots), false,
                &page_names[page * maker::page_slots * maker::name_record_bytes],
                &graphics[page * maker::page_slots * maker::graphic_bytes]);
    });
    // Draws up to 42 graphics, takes the screen and copies it to the sheet before the next page is
    // drawn. Starting graphics mode anew clears the screen, so a shorter last page shows nothing
    // of the page before.
    for (std::size_t first = 0; first < count; first += per_page) {
        std::size_t last = std::min(count, first + per_page);
        machine.run([&] {
            int driver = bgi::VGA, mode = bgi::VGAHI;
            // Registers the built-in driver before initgraph, so that no driver file has to be
            // found on the emulated drive.
            bgi::registerbgidriver(bgi::BuiltinDriver::egavga);
            bgi::initgraph(&driver, &mode, "");
            bgi::setviewport(0, 0, 639, 479, 1);
            bgi::setcolor(15);
            bgi::rectangle(0, 0, 639, 479);
            for (std::size_t g = first; g < last; ++g) {
                // The slot's column and row give its corner. The 9 pixels centre an 88 pixel
                // graphic in a 106 pixel cell; slot 7 is column 1, row 1 and starts at 117, 72.
                int slot = int(g - first), x0 = 2 + (slot % per_row) * cell_w + 9,
                    y0 = 2 + (slot / per_row) * cell_h + 2;
                const std::uint8_t* bitmap = &graphics[g * maker::graphic_bytes];
                for (int y = 0; y < maker::graphic_rows; ++y)
                    for (int x = 0; x < 88; ++x) {
                        // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of
                        // byte 1.
                        bool ink =
                            (bitmap[y * maker::graphic_row_bytes + x / 8] >> (7 - x % 8)) & 1;
                        bgi::putpixel(x0 + x, y0 + y, ink ? 0 : 15);
                    }
                // One byte longer than the field and zeroed, so a name that fills the whole field
                // still ends in a zero.
                char name[maker::name_text_length + 1] = {};
                for (int k = 0; k < maker::name_text_length; ++k) {
                    char c = char(page_names[g * maker::name_record_bytes + k]);
                    if (c == 0)
                        break;
                    name[k] = std::isprint(static_cast<unsigned char>(c)) ? c : '?';
                }
                // 44 is half the graphic's width, so the name is centred under it whatever its
                // length.
                bgi::outtextxy(x0 + 44 - bgi::textwidth(name) / 2, y0 + 55, name);
            }
        });
        pc::Frame frame = machine.frame();
        int page_row = int(first / per_row);
        // The second test cuts the last page off at the sheet's bottom margin. With 50 graphics
        // the second page starts at row 7 and gives 136 lines, its two used rows. Both sides skip
        // 2 pixels, which leaves the screen's outer rectangle behind.
        for (int y = 0; y < 7 * cell_h && 2 + page_row * cell_h + y < sheet.height - 2; ++y)
            for (int x = 0; x < sheet.width - 4; ++x) {
                sheet.rgb[std::size_t(2 + page_row * cell_h + y) * sheet.width + 2 + x] =
                    frame.rgb[std::size_t(2 + y) * frame.width + 2 + x];
            }
    }
    if (!write_shown(output, sheet.width, sheet.height, sheet.rgb.data(), nullptr, 0, error))
        return fail("show", error, exit_bad_file);
    return exit_ok;
}

} // namespace

// Options and the input may come in any order, and a repeated option replaces the earlier value. A
// lone "-" is taken as the input, since the option test asks for more than one character.
int show_command(const std::vector<std::string>& args) {
    std::string input, output, adapter_name = "vga";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option in last place has no value to take, fails this test and is refused as unknown
        // by the next branch.
        if ((args[i] == "-o" || args[i] == "--output" || args[i] == "--adapter") &&
            i + 1 < args.size())
            (args[i] == "--adapter" ? adapter_name : output) = args[i + 1], ++i;
        else if (args[i].size() > 1 && args[i][0] == '-')
            return fail("show", "unknown option " + args[i], exit_usage);
        else if (input.empty())
            input = args[i];
        else
            return fail("show", "one picture at a time", exit_usage);
    }
    if (input.empty() || output.empty())
        return fail("show", "usage: tesspic show FILE -o OUT.png|OUT.ppm|OUT.pgm [--adapter NAME]",
                    exit_usage);
    pc::AdapterKind adapter;
    if (!host::adapter_by_name(adapter_name, adapter))
        return fail("show", "unknown adapter '" + adapter_name + "'", exit_usage);

    std::vector<unsigned char> bytes;
    std::string error;
    bool longer = false;
    if (!read_input(input, bytes, longer, error))
        return fail("show", error, exit_bad_file);
    // Uses both name and contents, so an input without a telling name can still be recognised.
    FileKind kind = kind_of(input, bytes);
    // The player reads no more of a screen picture either.
    if (longer && kind == FileKind::ilbm)
        return fail("show",
                    input + ": longer than any picture tesspic reads (" +
                        std::to_string(bytes.size() >> 20) + " MiB at most)",
                    exit_bad_file);
    switch (kind) {
    case FileKind::raw_screen:
    case FileKind::packed_screen:
    case FileKind::ilbm:
        return show_picture(input, kind, bytes, adapter, adapter_name, output);
    case FileKind::name_file:
    case FileKind::data_file:
        // Standard input has no name from which the second file's name could be built.
        if (input == "-")
            return fail("show", "a library is two files: name one of them", exit_usage);
        return show_library(input, output);
    default:
        return fail("show", input + ": not a picture or a clip-art library", exit_bad_file);
    }
}

} // namespace tesspic
