// Writes the sample pictures and clip-art libraries into a folder:
//   tess_samplegen OUTPUT_FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "convert/screen_writer.h"
#include "tools/samplegen/samples.h"
#include "tools/tesspic/library_file.h"

namespace {

// The stream state is tested once, after the close, so a failed open, write or final flush all end
// in the same message and a false result.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out)
        std::fprintf(stderr, "tess_samplegen: cannot write %s\n", path.c_str());
    return bool(out);
}

// A name that output_kind_of rejects returns false before any conversion, with no message printed
// here.
bool write_picture(const std::string& folder, const samplegen::DrawnPicture& p) {
    tesspic::OutputKind kind;
    if (!tesspic::output_kind_of(p.name, kind))
        return false;
    tesspic::FourColourPicture four = tesspic::make_four_colour(p.image, p.palette, p.dither);
    std::array<std::uint8_t, 4> registers;
    std::array<std::uint32_t, 4> rgb;
    // Entry i of both tables describes the same colour, four.colours[i], once as a register value
    // and once as RGB.
    for (int i = 0; i < 4; ++i) {
        registers[i] = tesspic::register_value_of(four.colours[i]);
        rgb[i] = tesspic::cga_colours[four.colours[i]];
    }
    tesspic::ScreenImage image = tesspic::screen_image_from_pixels(four.pixels.data(), registers);
    return write_file(folder + "/" + p.name, tesspic::encode_file(kind, image, rgb));
}

// Record n of the names file belongs to bitmap n of the data file, so one loop fills both. PARTY
// becomes PARTY.NAM and PARTY.DAT, NATURE becomes NATURE.PNM and NATURE.POG.
bool write_library(const std::string& folder, const std::string& stem, bool pog,
                   const std::vector<samplegen::ClipArt>& art) {
    std::vector<std::uint8_t> names, data;
    // The lead-in has to be in place before the first bitmap is appended.
    if (pog)
        data = tesspic::pog_lead_in(art.size());
    for (const auto& a : art) {
        std::uint8_t record[16] = {};
        // A longer name is cut to 11 characters, so bytes 11 to 15 stay zero; STAR fills bytes 0
        // to 3 and leaves twelve zeros.
        for (std::size_t i = 0; i < a.name.size() && i < 11; ++i)
            record[i] = std::uint8_t(a.name[i]);
        names.insert(names.end(), record, record + 16);
        data.insert(data.end(), a.bitmap.begin(), a.bitmap.end());
    }
    // If the names file fails, the data file is not attempted.
    return write_file(folder + "/" + stem + (pog ? ".PNM" : ".NAM"), names) &&
           write_file(folder + "/" + stem + (pog ? ".POG" : ".DAT"), data);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tess_samplegen OUTPUT_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok = true;
    // The call stands left of && so that one failure does not keep the remaining files from being
    // written.
    for (const auto& p : samplegen::drawn_pictures())
        ok = write_picture(folder, p) && ok;
    for (const auto& p : samplegen::indexed_pictures())
        ok = write_file(folder + "/" + p.name,
                        tesspic::encode_ilbm(p.width, p.height, p.planes, p.pixels.data(),
                                             p.colour_map)) &&
             ok;
    ok = write_library(folder, "PARTY", false, samplegen::party_library()) && ok;
    ok = write_library(folder, "NATURE", true, samplegen::nature_library()) && ok;
    return ok ? 0 : 1;
}
