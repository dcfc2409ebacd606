/*
 * Classifies a file by its bytes and extension, and builds a report of text lines with a verdict
 * on its form. describe_file asks kind_of for the kind and hands the bytes to the matching
 * describer, which appends to the report and sets its flags. The overload taking `longer` corrects
 * that report when the bytes are only the front of a larger file. largest_file_of gives readers
 * the limit that goes with each kind, so the kind has to be worked out once before a full read and
 * again for the report.
 */
#include "tools/tesspic/file_kinds.h"

#include <cctype>
#include <cstdio>

#include "maker/functions/library_reader.h"
#include "picture/ilbm_format.h"
#include "picture/screen_formats.h"
#include "tools/tesspic/library_file.h"
#include "tools/tesspic/saved_puzzle_info.h"

namespace tesspic {
namespace {

std::string hex(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", v);
    return text;
}

// Bytes 0 to 3 hold the FORM tag and 8 to 11 its type; the length between them is not looked at.
// The size test comes first so that the comparisons stay inside the buffer.
bool is_ilbm(const std::vector<std::uint8_t>& b) {
    return b.size() >= 12 && std::equal(b.begin(), b.begin() + 4, "FORM") &&
           std::equal(b.begin() + 8, b.begin() + 12, "ILBM");
}

// Expects the form extension_of returns, lower case with the dot; ".PIC" would come out as
// unknown.
FileKind kind_by_extension(const std::string& ext) {
    if (ext == ".pic" || ext == ".scn" || ext == ".dab" || ext == ".dax")
        return FileKind::raw_screen;
    if (ext == ".pak" || ext == ".rlb")
        return FileKind::packed_screen;
    if (ext == ".lbm" || ext == ".iff")
        return FileKind::ilbm;
    if (ext == ".qms")
        return FileKind::saved_puzzle;
    if (ext == ".nam" || ext == ".pnm")
        return FileKind::name_file;
    if (ext == ".dat" || ext == ".pog")
        return FileKind::data_file;
    return FileKind::unknown;
}

// A palette equal to a default-constructed one is taken to mean that the picture brings none.
std::string palette_text(const picture::ScreenPalette& p) {
    if (p == picture::ScreenPalette{})
        return "none (the programs use their standard colours)";
    return palette_values_text(p);
}

// Both forms go through the same decoder but are judged by different counts: a packed picture by
// the bytes its stream unpacked to, a raw one by the data bytes present. The extension matters
// only for raw files.
void describe_screen(const std::string& ext, const std::vector<std::uint8_t>& bytes, bool packed,
                     FileReport& report) {
    picture::ScreenPicture pic;
    picture::decode_screen_picture(bytes, packed, picture::HeaderRule::first_byte,
                                   picture::player_data_limit, pic);
    report.lines.push_back(std::string("kind: ") + (packed ? "packed" : "raw") +
                           " screen picture, " + (pic.header ? "with" : "without") +
                           " image header");
    report.lines.push_back("size: " + std::to_string(bytes.size()) + " bytes");
    if (packed) {
        // The marker bytes are the second and third of the stream, after any image header.
        // Clamping the offset keeps subspan in range when the file is shorter than a header.
        std::span<const std::uint8_t> stream(bytes);
        if (pic.header)
            stream = stream.subspan(std::min(stream.size(), picture::image_header_size));
        if (stream.size() >= 3)
            report.lines.push_back("markers: short " + hex(stream[1]) + ", long " + hex(stream[2]));
        // Integer division counts complete lines only, so a line filled halfway is not included.
        report.lines.push_back("lines: " + std::to_string(pic.stream_bytes / picture::line_bytes) +
                               " of 200");
        // An exact match is required here, and a count of 0 gets its own message instead of the
        // one about a stream ending early.
        report.well_formed = pic.stream_bytes == picture::visible_bytes;
        report.empty_picture = pic.stream_bytes == 0;
        if (report.empty_picture)
            report.lines.push_back("problem: an empty picture (the stream fills no line)");
        else if (!report.well_formed)
            report.lines.push_back("problem: the stream ends before line 199 is complete");
    } else {
        report.lines.push_back("data: " + std::to_string(pic.data_bytes) + " bytes");
        report.lines.push_back("palette: " + palette_text(pic.palette));
        // There are two ways to pass: enough data for the visible bytes and 192 more, or, for .dab
        // alone, at least maker_data_limit.
        report.well_formed = pic.data_bytes >= picture::visible_bytes + 192 ||
                             (ext == ".dab" && pic.data_bytes >= picture::maker_data_limit);
        report.empty_picture = pic.data_bytes == 0;
        if (report.empty_picture)
            report.lines.push_back("problem: an empty picture (no data bytes)");
        else if (!report.well_formed)
            report.lines.push_back("problem: shorter than a screen image; the rest shows black");
        // This test comes after the length tests and overrides them, so a .dax file of full length
        // still fails without a header. A short one gets both problem lines.
        if (ext == ".dax" && !pic.header) {
            report.well_formed = false;
            report.lines.push_back(
                "problem: .DAX files need an image header; the maker skips 7 bytes");
        }
    }
}

void describe_ilbm(const std::vector<std::uint8_t>& bytes, FileReport& report) {
    picture::IlbmPicture pic;
    picture::IlbmStatus status = picture::decode_ilbm(bytes, pic);
    report.lines.push_back("kind: IFF ILBM picture");
    const picture::BitmapHeader& h = pic.header;
    // A missing body still leaves the picture header and colour map worth showing; after the other
    // failures these lines are left out.
    if (status == picture::IlbmStatus::ok || status == picture::IlbmStatus::no_body) {
        report.lines.push_back("BMHD: " + std::to_string(h.width) + " x " +
                               std::to_string(h.height) + ", " + std::to_string(h.planes) +
                               " planes, compression " + std::to_string(h.compression) +
                               ", masking " + std::to_string(h.masking));
        // Each colour map entry takes three bytes, so a map of 48 bytes is reported as 16 colours.
        report.lines.push_back("CMAP: " + std::to_string(pic.colour_map.size() / 3) + " colours");
    }
    // Indexed by the integer value of the status, so the texts must stay in the order of
    // IlbmStatus, and a new status needs its own entry here.
    static const char* problems[] = {"",
                                     "not an IFF FORM",
                                     "a FORM of another type",
                                     "no BODY chunk",
                                     "the BODY comes before the BMHD",
                                     "the header gives 0 planes",
                                     "too large to decode"};
    report.well_formed = status == picture::IlbmStatus::ok;
    if (!report.well_formed)
        report.lines.push_back(std::string("problem: ") + problems[int(status)]);
    // Nothing to show, and nothing a photo could be made from.
    if (report.well_formed && (h.width == 0 || h.height == 0)) {
        // A successful decode is downgraded here, which also skips the length check below, so an
        // empty picture gets one problem line.
        report.well_formed = false;
        report.empty_picture = true;
        report.lines.push_back("problem: " + empty_picture_text(h.width, h.height));
    }
    // The reader takes a cut-off body as colour 0; the file is still cut off.
    // (A decoded picture has its FORM head.)
    if (report.well_formed && 8 + (std::uint64_t(bytes[4]) << 24 | std::uint64_t(bytes[5]) << 16 |
                                   std::uint64_t(bytes[6]) << 8 | bytes[7]) >
                                  bytes.size()) {
        // The length in bytes 4 to 7 is big-endian and leaves out the 8-byte head: 00 00 01 00
        // means 256, so the file must have at least 264 bytes. The sum is done in 64 bits because
        // a length near 0xFFFFFFFF plus 8 would wrap in 32.
        report.well_formed = false;
        report.lines.push_back("problem: the file ends before its FORM does");
    }
}

// Counts whole records and lists at most the first eight names. A name stops at a zero byte or at
// name_text_length, and unprintable characters become '?' so that the report stays plain text.
void describe_names(const std::vector<std::uint8_t>& bytes, FileReport& report) {
    std::size_t count = bytes.size() / maker::name_record_bytes;
    report.lines.push_back("kind: Print Shop name file");
    report.lines.push_back("graphics: " + std::to_string(count));
    std::string names;
    for (std::size_t i = 0; i < count && i < 8; ++i) {
        std::string name;
        for (int k = 0; k < maker::name_text_length; ++k) {
            char c = char(bytes[i * maker::name_record_bytes + k]);
            if (c == 0)
                break;
            name += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
        }
        names += (i ? ", " : "") + name;
    }
    if (count > 8)
        names += ", ...";
    if (count)
        report.lines.push_back("names: " + names);
    // An empty file divides evenly too, so the count is tested as well. With 16-byte records, 40
    // bytes report two graphics but fail on the 8 left over.
    report.well_formed = count > 0 && bytes.size() % maker::name_record_bytes == 0;
    if (!report.well_formed)
        report.lines.push_back("problem: not a whole number of 16-byte records");
}

void describe_data(const std::string& ext, const std::vector<std::uint8_t>& bytes,
                   FileReport& report) {
    std::size_t lead = ext == ".pog" ? maker::pog_lead_in : 0;
    // A .pog file shorter than its lead-in gets a body of 0 instead of a wrapped subtraction, and
    // so fails below. A .pog of 1154 bytes has a body of 1144, which is two graphics of 572.
    std::size_t body = bytes.size() >= lead ? bytes.size() - lead : 0;
    report.lines.push_back("kind: Print Shop data file" +
                           std::string(lead ? " (10-byte lead-in)" : ""));
    std::size_t held = body / maker::graphic_bytes;
    report.lines.push_back("graphics: " + std::to_string(held));
    report.well_formed = body > 0 && bytes.size() >= lead && body % maker::graphic_bytes == 0;
    if (!report.well_formed)
        report.lines.push_back("problem: not a whole number of 572-byte graphics");
    std::uint16_t stored = 0;
    if (lead && pog_stored_count(bytes, stored)) {
        report.lines.push_back("lead-in count: " + std::to_string(stored));
        // The maker goes by the name file and never reads the count, so a
        // wrong one is only a warning: other readers will miss graphics.
        if (stored != held)
            report.lines.push_back("warning: the lead-in counts " + std::to_string(stored) +
                                   " graphics, the file holds " + std::to_string(held));
    }
}

} // namespace

std::string palette_values_text(const picture::ScreenPalette& p) {
    return hex(p[0]) + " " + hex(p[1]) + " " + hex(p[2]) + " " + hex(p[3]);
}

std::string empty_picture_text(long long width, long long height) {
    return "an empty picture (" + std::to_string(width) + " x " + std::to_string(height) +
           " pixels)";
}

// A dot counts only after the last slash of either style: "dir.v1/file" has no extension, while
// "a/B.PIC" gives ".pic".
std::string extension_of(const std::string& name) {
    std::size_t slash = name.find_last_of("/\\");
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

FileKind kind_of(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Content wins where it is unmistakable.
    if (is_ilbm(bytes))
        return FileKind::ilbm;
    FileKind kind = kind_by_extension(extension_of(name));
    // Size decides only when the extension says nothing. A .qms file of another size is still
    // called a saved puzzle, and its describer judges it.
    if (kind == FileKind::unknown && bytes.size() == saved_puzzle_size)
        return FileKind::saved_puzzle;
    return kind;
}

FileReport describe_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    FileReport report;
    std::string ext = extension_of(name);
    // The kind is worked out afresh from the bytes given here, so a size that was not yet visible
    // at the first look can now settle it.
    report.kind = kind_of(name, bytes);
    switch (report.kind) {
    case FileKind::raw_screen:
        describe_screen(ext, bytes, false, report);
        break;
    case FileKind::packed_screen:
        describe_screen(ext, bytes, true, report);
        break;
    case FileKind::ilbm:
        describe_ilbm(bytes, report);
        break;
    case FileKind::saved_puzzle:
        describe_saved_puzzle(bytes, report.lines, report.well_formed);
        break;
    case FileKind::name_file:
        describe_names(bytes, report);
        break;
    case FileKind::data_file:
        describe_data(ext, bytes, report);
        break;
    case FileKind::unknown:
        // well_formed keeps its default of false for an unknown kind.
        report.lines.push_back("kind: unknown (not a file these programs read)");
        break;
    }
    return report;
}

FileReport describe_file(const std::string& name, const std::vector<std::uint8_t>& bytes,
                         bool longer) {
    FileReport report = describe_file(name, bytes);
    // An unknown file was read just far enough to rule out a saved puzzle, so its being longer
    // says nothing against it.
    if (!longer || report.kind == FileKind::unknown)
        return report;
    // The describer saw the shortened bytes and printed their count as the size, so that line is
    // rewritten. The "size: " prefix must stay the same in both places.
    for (std::string& line : report.lines)
        if (line.rfind("size: ", 0) == 0)
            line = "size: more than " + std::to_string(bytes.size()) + " bytes";
    report.lines.push_back("problem: longer than any such file (" + std::to_string(bytes.size()) +
                           " bytes at most); the rest was not read");
    report.well_formed = false;
    return report;
}

// read_input cuts files at these limits, so a limit set too low would make valid files look too
// long.
std::size_t largest_file_of(FileKind kind) {
    // The maker counts at most 65535 graphics in a library.
    constexpr std::size_t library_graphics = 0xFFFF;
    switch (kind) {
    case FileKind::raw_screen:
    case FileKind::packed_screen:
        return picture::image_header_size + picture::player_data_limit;
    case FileKind::ilbm:
        // An uncompressed picture at the decoder's pixel limit, 8 planes and
        // a mask, is about 19 MiB; the rest is room for other chunks.
        return std::size_t(32) << 20;
    case FileKind::saved_puzzle:
        return saved_puzzle_size;
    case FileKind::name_file:
        // With 16-byte records this comes to 1,048,560 bytes.
        return library_graphics * maker::name_record_bytes;
    case FileKind::data_file:
        // The lead-in is allowed for even though .dat files have none, because both extensions
        // share one kind: 10 + 65535 * 572 = 37,486,030 bytes.
        return maker::pog_lead_in + library_graphics * maker::graphic_bytes;
    // One byte above the saved puzzle size lets kind_of, run again on what was read, tell a file
    // of exactly that size from a longer one.
    case FileKind::unknown:
        break;
    }
    // Enough to tell a saved puzzle by its size.
    return saved_puzzle_size + 1;
}

} // namespace tesspic
