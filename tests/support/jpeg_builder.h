// JPEGs made in code for the toolkit's tests and benchmarks: one flat
// colour, baseline or progressive, RGB or CMYK, and the same file with its
// frame header claiming another size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace test_support {

struct JpegOptions {
    int width = 16, height = 16;
    bool progressive = false;
    bool cmyk = false;
    bool full_chroma = false; // no subsampling: the decoder keeps every coefficient
};

// A JPEG of one flat colour: 0xRRGGBB, or for CMYK the four stored bytes.
inline std::string flat_jpeg(const JpegOptions& o, std::uint32_t colour) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &data, &size);
    cinfo.image_width = JDIMENSION(o.width);
    cinfo.image_height = JDIMENSION(o.height);
    cinfo.input_components = o.cmyk ? 4 : 3;
    cinfo.in_color_space = o.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (o.full_chroma)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    if (o.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(o.width) * std::size_t(cinfo.input_components));
    for (int x = 0; x < o.width; ++x)
        for (int c = 0; c < cinfo.input_components; ++c)
            row[std::size_t(x) * std::size_t(cinfo.input_components) + std::size_t(c)] =
                JSAMPLE(colour >> (8 * (cinfo.input_components - 1 - c)));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(data), size);
    jpeg_destroy_compress(&cinfo);
    std::free(data);
    return bytes;
}

// The same JPEG with its frame header claiming another size.
inline std::string claiming(std::string jpeg, int width, int height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        auto m = std::uint8_t(jpeg[i + 1]);
        if (std::uint8_t(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width);
            break;
        }
    }
    return jpeg;
}

} // namespace test_support
