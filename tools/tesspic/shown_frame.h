// The screen a picture leaves once the player has shown it: by the player's
// own readers on an emulated adapter, or, for an ILBM that lands on the
// EGA/VGA 16-colour planes, straight from the ILBM rules without a machine
// (no scratch drive, no DOS, no thread), giving the same frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/ilbm_format.h"
#include "platform/frame.h"
#include "platform/machine_types.h"
#include "tools/tesspic/file_kinds.h"

namespace tesspic {

// Runs the player's reader for `kind` on a machine with `adapter`; false
// with `problem` (in the user's words) when it shows nothing.  The highest
// colour number of the mode it leaves goes to `highest_colour` when given.
bool frame_from_reader(const std::string& input, FileKind kind,
                       const std::vector<unsigned char>& bytes, pc::AdapterKind adapter,
                       const std::string& adapter_name, pc::Frame& frame, std::string& problem,
                       int* highest_colour = nullptr);

// The frame the reader gives for an ILBM on an EGA or VGA, from
// picture::decode_ilbm.  False, with `frame` untouched, wherever these rules
// leave the answer to the reader: any other adapter, or a file it would
// refuse or not draw.
bool frame_from_ilbm_rules(std::span<const std::uint8_t> file, pc::AdapterKind adapter,
                           pc::Frame& frame);
// The same frame as colour numbers only (frame.rgb left empty) and the RGB
// each of the 16 shows: what a PPM or PGM is written from.
bool colours_from_ilbm_rules(std::span<const std::uint8_t> file, pc::AdapterKind adapter,
                             pc::Frame& frame, std::array<std::uint32_t, 16>& rgb_of);
// The same from a picture already decoded (picture::IlbmStatus::ok).
bool colours_from_ilbm_picture(picture::IlbmPicture picture, pc::AdapterKind adapter,
                               pc::Frame& frame, std::array<std::uint32_t, 16>& rgb_of);

} // namespace tesspic
