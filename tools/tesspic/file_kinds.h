// Telling what a file is, from its name and its bytes together, and whether
// it is well-formed: the `info` command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/screen_formats.h"

namespace tesspic {

enum class FileKind {
    unknown,
    raw_screen,    // .PIC .SCN .DAB .DAX
    packed_screen, // .PAK .RLB
    ilbm,          // FORM ILBM
    saved_puzzle,  // .QMS
    name_file,     // .NAM .PNM
    data_file,     // .DAT .POG
};

struct FileReport {
    FileKind kind = FileKind::unknown;
    bool well_formed = false;
    bool empty_picture = false;     // a picture of no pixels, or with no data at all
    std::vector<std::string> lines; // "key: value" lines for the user
};

// `name` is used only for its extension.
FileKind kind_of(const std::string& name, const std::vector<std::uint8_t>& bytes);
FileReport describe_file(const std::string& name, const std::vector<std::uint8_t>& bytes);
// The same for a file that goes on past `bytes`, the most read of its kind.
FileReport describe_file(const std::string& name, const std::vector<std::uint8_t>& bytes,
                         bool longer);

// The most bytes the toolkit reads of a file of the kind: all a valid file
// can hold, or what the programs read of it.
std::size_t largest_file_of(FileKind kind);

// "0x00 0x14 0x11 0x1F": four palette register values for the user.
std::string palette_values_text(const picture::ScreenPalette& palette);

// "an empty picture (W x H pixels)": why a picture of no pixels is refused.
std::string empty_picture_text(long long width, long long height);

std::string extension_of(const std::string& name); // lower case, with the dot; "" if none

} // namespace tesspic
