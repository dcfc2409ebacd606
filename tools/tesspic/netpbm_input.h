// Reading netpbm's pictures into plain RGB: PBM, PGM and PPM, plain (P1-P3)
// and raw (P4-P6), and PAM (P7) of the tuple types BLACKANDWHITE, GRAYSCALE
// and RGB, each also with _ALPHA.  Samples of up to 16 bits (maxval up to
// 65535) are scaled to 8; an alpha channel is dropped, as for a PNG.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "tools/tesspic/image_io.h"

namespace tesspic {

// The file starts like a netpbm picture: "P1" to "P7" and a blank.
bool is_netpbm(const unsigned char* magic, std::size_t size);

// Reads the first picture of `file`.  A damaged header, a sample above the
// maxval, a raster that ends before the picture does, an empty picture and
// one larger than the limits of image_io.h are refused, with the reason in
// `error`.
bool read_netpbm(std::FILE* file, RgbImage& image, std::string& error);

} // namespace tesspic
