// make reads netpbm's pictures: every PBM, PGM, PPM and PAM form makes the
// picture a PNG of the same pixels makes, from a file or standard input;
// damaged, cut-off, empty and oversized ones are refused with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/files.h"
#include "tools/tesspic/image_io.h"

namespace {

namespace fs = std::filesystem;

// Both sizes divide evenly into the 6 x 3 blocks, yet 12 is not a multiple of 8, so each raw PBM
// row ends in a half-used byte and the padding is tried as well.
constexpr int width = 12, height = 6;

// Four blocks of 6 x 3 pixels, each of its own colour.
int block_of(int x, int y) {
    // Blocks are numbered left to right, then down: pixel (7, 4) gives 1 + 2 * 1 = 3. The result
    // must stay within 0 to 3, since level() indexes its table with it.
    return x / 6 + 2 * (y / 3);
}

// A raster before it is written out: rows from the top, pixels from the left, a pixel's samples
// side by side. plain_raster() turns it into text, raw_raster() into bytes.
struct Samples {
    int depth;                   // samples a pixel
    std::vector<unsigned> value; // width x height x depth, in maxval units
};

// A block's sample for a channel at `maxval`: 0, 1, 2 or 3 thirds of it.
unsigned level(int block, int channel, unsigned maxval) {
    // Block 0 gives 0, 85, 170 at maxval 255 and 0, 1, 2 at maxval 3. A maxval divisible by 3
    // loses nothing; at maxval 1 the division rounds down, so one and two thirds become 0 and only
    // three thirds give 1.
    static const unsigned thirds[4][3] = {{0, 1, 2}, {3, 0, 1}, {2, 3, 0}, {1, 2, 3}};
    return thirds[block][channel] * maxval / 3;
}

Samples samples(int colour_samples, bool alpha, unsigned maxval) {
    Samples s{colour_samples + (alpha ? 1 : 0), {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < colour_samples; ++c)
                s.value.push_back(level(block_of(x, y), c, maxval));
            // The alpha changes from pixel to pixel, so a reader that blended it or took it for a
            // colour would no longer match the opaque PNG. The modulo keeps it within 0 to maxval.
            if (alpha)
                s.value.push_back((x * 37 + y) % (maxval + 1)); // dropped, whatever it says
        }
    return s;
}

// The 8-bit RGB the samples at `maxval` stand for (exact for the maxvals used).
std::vector<std::uint32_t> expected_rgb(int colour_samples, unsigned maxval = 255) {
    // Pixels are packed as 0xRRGGBB; a grey picture repeats channel 0, so block 2 becomes
    // 0xAAAAAA. The default maxval also serves samples made at 3 and 65535, whose thirds scale to
    // the same bytes. Maxval 1 has to be passed, because level() then rounds block 2 down to 0.
    std::vector<std::uint32_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c)
                pixel = pixel << 8 |
                        level(block_of(x, y), colour_samples == 3 ? c : 0, maxval) * 255 / maxval;
            rgb.push_back(pixel);
        }
    return rgb;
}

std::string plain_raster(const Samples& s) {
    std::string out;
    for (std::size_t i = 0; i < s.value.size(); ++i) {
        out += std::to_string(s.value[i]);
        // A row is complete after width * depth samples, 12 for grey and 36 for RGB. The comment
        // put there makes the reader skip comments inside the raster, not just in the header.
        out += (i + 1) % (width * s.depth) == 0 ? "\n# a comment between rows\n" : " ";
    }
    return out;
}

std::string raw_raster(const Samples& s, unsigned maxval) {
    std::string out;
    for (unsigned v : s.value) {
        // Above maxval 255 a sample takes two bytes, high byte first, as netpbm stores them. The
        // RGB raster is therefore 216 bytes at 255 and 432 at 65535.
        if (maxval > 255)
            out += char(v >> 8);
        out += char(v & 0xFF);
    }
    return out;
}

// Black (1 bits, the two dark blocks) and white.
bool ink(int x, int y) {
    // Blocks 0 and 3 are ink, the top left and bottom right corners, so a mirrored or inverted
    // reading gives a different picture.
    return block_of(x, y) % 3 == 0;
}

std::string plain_bits() {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            out += ink(x, y) ? '1' : '0'; // no blanks between them, as the format allows
        out += '\n';
    }
    return out;
}

// Each row starts on a fresh byte, (12 + 7) / 8 = 2 bytes a row and 12 in all, with the leftmost
// pixel in the highest bit. Positions past the width are filled with 0. Row 0 comes out as 0xFC
// 0x00 and row 3 as 0x03 0xF0.
std::string raw_bits() {
    std::string out;
    for (int y = 0; y < height; ++y)
        for (int byte = 0; byte < (width + 7) / 8; ++byte) {
            int bits = 0;
            for (int k = 0; k < 8; ++k)
                bits = bits << 1 | (byte * 8 + k < width && ink(byte * 8 + k, y));
            out += char(bits);
        }
    return out;
}

std::vector<std::uint32_t> bits_rgb() {
    std::vector<std::uint32_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.push_back(ink(x, y) ? 0x000000 : 0xFFFFFF);
    return rgb;
}

// A null tuple_type leaves the TUPLTYPE line out, so a reader has only the depth to go by. The
// raster must follow the newline after ENDHDR directly, since any further byte would count as a
// sample.
std::string pam(const char* tuple_type, int depth, unsigned maxval, const std::string& raster) {
    return "P7\n# made by hand\nWIDTH " + std::to_string(width) + "\nHEIGHT " +
           std::to_string(height) + "\nDEPTH " + std::to_string(depth) + "\nMAXVAL " +
           std::to_string(maxval) + "\n" +
           (tuple_type ? std::string("TUPLTYPE ") + tuple_type + "\n" : "") + "ENDHDR\n" + raster;
}

std::string size_line() {
    return std::to_string(width) + " " + std::to_string(height) + "\n";
}

// The name is also the file name in the test's directory, and its extension tells which format the
// bytes are in.
struct Fixture {
    const char* name;
    std::string bytes;
    std::vector<std::uint32_t> rgb; // what a PNG of the same picture holds
};

std::vector<Fixture> fixtures() {
    // The headers differ on purpose in blanks, newlines and comments. The maxval 3 samples are
    // expected to scale up to full 8-bit range: 1 becomes 85 and 3 becomes 255.
    const Samples grey = samples(1, false, 255), colour = samples(3, false, 255);
    const Samples deep_colour = samples(3, false, 65535), odd_grey = samples(1, false, 3);
    return {
        {"plain.pbm", "P1\n# comment\n" + size_line() + plain_bits(), bits_rgb()},
        {"raw.pbm", "P4 " + size_line() + raw_bits(), bits_rgb()},
        {"plain.pgm", "P2\n" + size_line() + "255\n" + plain_raster(grey), expected_rgb(1)},
        {"raw.pgm", "P5\n#c\n" + size_line() + "3\n" + raw_raster(odd_grey, 3), expected_rgb(1)},
        {"plain.ppm", "P3 " + size_line() + "# c\n255\n" + plain_raster(colour), expected_rgb(3)},
        {"raw.ppm", "P6\n" + size_line() + "255\n" + raw_raster(colour, 255), expected_rgb(3)},
        {"deep.ppm", "P6\n" + size_line() + "65535\n" + raw_raster(deep_colour, 65535),
         expected_rgb(3)},
        {"rgb.pam", pam("RGB", 3, 255, raw_raster(colour, 255)), expected_rgb(3)},
        {"rgba.pam", pam("RGB_ALPHA", 4, 65535, raw_raster(samples(3, true, 65535), 65535)),
         expected_rgb(3)},
        {"grey.pam", pam("GRAYSCALE", 1, 3, raw_raster(odd_grey, 3)), expected_rgb(1)},
        {"greya.pam", pam("GRAYSCALE_ALPHA", 2, 255, raw_raster(samples(1, true, 255), 255)),
         expected_rgb(1)},
        {"bw.pam", pam("BLACKANDWHITE", 1, 1, raw_raster(samples(1, false, 1), 1)),
         expected_rgb(1, 1)},
        {"bwa.pam", pam("BLACKANDWHITE_ALPHA", 2, 1, raw_raster(samples(1, true, 1), 1)),
         expected_rgb(1, 1)},
        {"untyped.pam", pam(nullptr, 3, 255, raw_raster(colour, 255)), expected_rgb(3)},
    };
}

// With one set palette and no dithering in every run, the .dab files can be compared byte for
// byte, and a difference points to the pixels read.
const std::vector<std::string> fixed = {"--palette", "cga1", "--dither", "none"};

// Runs inside the temporary directory, so the input and output are plain names relative to it.
e2e::RunResult make(const e2e::TempDir& dir, const std::string& in, const std::string& out) {
    std::vector<std::string> args = {"make", in, "-o", out};
    args.insert(args.end(), fixed.begin(), fixed.end());
    return e2e::run(e2e::binary("tesspic"), args, dir.path());
}

e2e::RunResult make_from_stdin(const e2e::TempDir& dir, const std::string& in,
                               const std::string& out) {
    // A shell is needed for the redirection. The tool's path is quoted, but the file names are
    // not, so callers must pass names without blanks or shell characters.
    std::string line = "'" + e2e::binary("tesspic") + "' make - -o " + out;
    for (const std::string& a : fixed)
        line += " " + a;
    return e2e::run("/bin/sh", {"-c", line + " < " + in}, dir.path());
}

TEST(TesspicNetpbmInput, EveryFormMakesThePictureItsPngMakes) {
    e2e::TempDir dir;
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        std::string error;
        // The PNG is rebuilt for each fixture from its expected colours and sets the wanted
        // result; the fixture itself then goes through make twice, once by name and once through
        // standard input.
        ASSERT_TRUE(tesspic::write_png(dir.file("same.png"), width, height, f.rgb.data(), error));
        ASSERT_EQ(make(dir, "same.png", "png.dab").exit_code, 0);
        const std::string wanted = test_support::read_text(dir.file("png.dab"));
        test_support::write_text(dir.file(f.name), f.bytes);
        auto from_file = make(dir, f.name, "file.dab");
        ASSERT_EQ(from_file.exit_code, 0) << from_file.err;
        EXPECT_EQ(test_support::read_text(dir.file("file.dab")), wanted);
        auto from_stdin = make_from_stdin(dir, f.name, "stdin.dab");
        ASSERT_EQ(from_stdin.exit_code, 0) << from_stdin.err;
        EXPECT_EQ(test_support::read_text(dir.file("stdin.dab")), wanted);
    }
}

TEST(TesspicNetpbmInput, AnytopnmPipesIntoMake) {
    e2e::TempDir dir;
    const std::vector<std::uint32_t> rgb = expected_rgb(3);
    std::string error;
    ASSERT_TRUE(tesspic::write_png(dir.file("photo.png"), width, height, rgb.data(), error));
    ASSERT_EQ(make(dir, "photo.png", "direct.dab").exit_code, 0);
    // This needs anytopnm on the PATH. The shell reports the exit code of the pipeline's last
    // command, tesspic, so trouble in anytopnm shows only in what tesspic makes of its output.
    std::string line = "anytopnm photo.png | '" + e2e::binary("tesspic") + "' make - -o piped.dab";
    for (const std::string& a : fixed)
        line += " " + a;
    auto piped = e2e::run("/bin/sh", {"-c", line}, dir.path());
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(test_support::read_text(dir.file("piped.dab")),
              test_support::read_text(dir.file("direct.dab")));
}

TEST(TesspicNetpbmInput, BadPicturesAreRefusedAndNothingIsWritten) {
    e2e::TempDir dir;
    const std::string colour = raw_raster(samples(3, false, 255), 255);
    const std::string whole = "P6\n" + size_line() + "255\n" + colour;
    // Each case has to fail for its own reason, hence the text to look for. The oversized ones
    // carry no raster, so their size must be judged before the pixels are missed; 70000 x 10 is
    // only 700,000 pixels, so the length of a side counts too. The CMYK and mismatched PAMs have
    // rasters that fit their depth, which leaves the tuple type as the only complaint.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"cut.ppm", whole.substr(0, whole.size() - 5), "truncated PPM"},
        {"cut.pgm", "P2\n" + size_line() + "255\n0 1 2\n", "truncated PGM"},
        {"cut.pam", pam("RGB", 3, 255, colour.substr(0, 40)), "truncated PAM"},
        {"cut.pbm", "P4\n" + size_line() + raw_bits().substr(0, 3), "truncated PBM"},
        {"bright.pgm", "P5\n2 1\n3\n\x02\x04", "above its maxval"},
        {"zero.pgm", "P5\n2 1\n0\n\x00\x00", "maxval 0"},
        {"huge.pgm", "P2\n2 1\n70000\n0 0\n", "maxval 70000"},
        {"letters.ppm", "P3\n1 1\n255\n1 x 3\n", "not a number"},
        {"empty.ppm", "P6\n0 5\n255\n", "empty picture"},
        {"wide.ppm", "P6\n70000 10\n255\n", "larger than tesspic takes"},
        {"many.ppm", "P6\n20000 20000\n255\n", "larger than tesspic takes"},
        {"noheader.ppm", "P6\n12\n", "damaged PPM header"},
        {"nodepth.pam", "P7\nWIDTH 1\nHEIGHT 1\nMAXVAL 255\nENDHDR\n\x01", "lacks"},
        {"cmyk.pam", pam("CMYK", 4, 255, std::string(4 * width * height, '\x10')),
         "tuple type 'CMYK'"},
        {"mismatch.pam", pam("RGB", 1, 255, std::string(width * height, '\x10')),
         "tuple type RGB with depth 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::write_text(dir.file(c.name), c.bytes);
        auto r = make(dir, c.name, "out.dab");
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        auto piped = make_from_stdin(dir, c.name, "out.dab");
        EXPECT_EQ(piped.exit_code, 1) << piped.err;
        EXPECT_NE(piped.err.find(c.says), std::string::npos) << piped.err;
        // Checked after both runs, so neither the named file nor standard input may leave an
        // output behind. All cases share the directory, and a file left by one would fail the
        // later ones too.
        EXPECT_FALSE(fs::exists(dir.file("out.dab")));
    }
}

} // namespace
