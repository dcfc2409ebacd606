// The toolkit against inputs that lie about their size or are cut short,
// and outputs that someone has planted links at: bounded memory and reads,
// clear refusals, and writes that land only on the output itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include <jpeglib.h>

#include "picture/screen_formats.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/jpeg_builder.h"
#include "tools/tesspic/image_io.h"

namespace {

namespace fs = std::filesystem;

// Address space for a run of the tool: well above what any bounded input
// needs, far below what the lies in these files ask for.
const char* const memory_cap = "--as=1200000000";

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// The tool under an address-space cap (sanitizer builds reserve more than
// any cap allows, so they run without one).
e2e::RunResult run_capped(const std::vector<std::string>& args, const std::string& dir) {
    if (sanitized())
        return e2e::run(e2e::binary("tesspic"), args, dir);
    std::vector<std::string> full = {memory_cap, e2e::binary("tesspic")};
    full.insert(full.end(), args.begin(), args.end());
    return e2e::run("/usr/bin/prlimit", full, dir);
}

std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG chunk with its CRC.
std::string png_chunk(const std::string& type, const std::string& data) {
    static std::uint32_t table[256];
    if (!table[1])
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : type + data)
        crc = table[(crc ^ std::uint8_t(ch)) & 0xFF] ^ (crc >> 8);
    return be32(std::uint32_t(data.size())) + type + data + be32(crc ^ 0xFFFFFFFFu);
}

// A few bytes of PNG claiming width x height RGB pixels.
std::string lying_png(std::uint32_t width, std::uint32_t height) {
    std::string ihdr = be32(width) + be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    // zlib stream of a single empty stored block.
    std::string idat("\x78\x01\x01\x00\x00\xFF\xFF\x00\x00\x00\x01", 11);
    return std::string("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", idat) +
           png_chunk("IEND", "");
}

using test_support::claiming;
using test_support::flat_jpeg;

std::string photo_png(const e2e::TempDir& dir) {
    std::vector<std::uint32_t> rgb(64 * 48);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFF; // noise: compresses badly
    std::string error, path = dir.file("photo.png");
    EXPECT_TRUE(tesspic::write_png(path, 64, 48, rgb.data(), error)) << error;
    return test_support::read_text(path);
}

TEST(TesspicHostile, PicturesClaimingHugeSizesAreRefusedBeforeAllocating) {
    e2e::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"million.png", lying_png(1000000, 1000000)},
        {"thirty.png", lying_png(30000, 30000)},
        {"wide.png", lying_png(70000, 10)},
        {"progressive.jpg", claiming(flat_jpeg({8, 8, true, false}, 0x808080), 65500, 65500)},
        {"baseline.jpg", claiming(flat_jpeg({8, 8, false, false}, 0x808080), 65500, 65500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::write_text(dir.file(c.name), c.bytes);
        auto r = run_capped({"make", c.name, "-o", "out.dab"}, dir.path());
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("larger than tesspic takes"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.file("out.dab")));
    }
}

// Endless or oversized inputs are read only as far as a valid file of the
// kind reaches.
TEST(TesspicHostile, EndlessInputsAreReadOnlyAsFarAsTheirKindNeeds) {
    e2e::TempDir dir;
    for (const char* name : {"zero.pic", "zero.rlb", "zero.lbm", "zero.nam", "zero.qms", "zero"})
        fs::create_symlink("/dev/zero", dir.file(name));
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says; // on stdout for info, on stderr otherwise
    } cases[] = {
        {{"info", "zero.pic"}, 1, "longer than any such file (16391 bytes at most)"},
        {{"info", "zero.rlb"}, 1, "longer than any such file (16391 bytes at most)"},
        {{"info", "zero.lbm"}, 1, "not an IFF FORM"},
        {{"info", "zero.nam"}, 1, "longer than any such file (1048560 bytes at most)"},
        {{"info", "zero.qms"}, 1, "longer than any such file (1158 bytes at most)"},
        {{"info", "zero"}, 1, "kind: unknown"},
        // The player reads the first 16391 bytes of a screen picture and
        // stops; so do show and convert.
        {{"convert", "zero.pic", "-o", "out.dab"}, 0, ""},
        {{"show", "zero.pic", "-o", "out.png"}, 0, ""},
        {{"make", "zero.pic", "-o", "made.dab"}, 1, "damaged or truncated"},
        {{"make", "zero.lbm", "-o", "made.dab"}, 1, "damaged or truncated: not an IFF FORM"},
        {{"make", "zero", "-o", "made.dab"}, 1, "not a picture tesspic reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        auto r = run_capped(c.args, dir.path());
        EXPECT_EQ(r.exit_code, c.code) << r.err;
        const std::string& said = c.args[0] == "info" ? r.out : r.err;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    EXPECT_EQ(fs::file_size(dir.file("out.dab")), picture::maker_data_limit);
}

TEST(TesspicHostile, ContactSheetOfAHugeLibraryShowsItsFirstGraphics) {
    e2e::TempDir dir;
    // Two million records of zero bytes: a sparse file, no disk spent.
    for (const char* name : {"HUGE.NAM", "HUGE.DAT"}) {
        std::FILE* f = std::fopen(dir.file(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    fs::resize_file(dir.file("HUGE.NAM"), 2000000ull * 16);
    fs::resize_file(dir.file("HUGE.DAT"), 2000000ull * 572);
    auto r = run_capped({"show", "HUGE.NAM", "-o", "sheet.png"}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("the sheet shows the first 1200 of 2000000 graphics"), std::string::npos)
        << r.err;
    int width = 0, height = 0;
    ASSERT_TRUE(e2e::png_size(dir.file("sheet.png"), width, height));
    EXPECT_EQ(width, 6 * 106 + 4);
    EXPECT_EQ(height, 200 * 68 + 4);
}

// A link planted at the output, or beside it where the write used to go
// through a fixed temporary name, must not carry the write anywhere else.
TEST(TesspicHostile, PlantedLinksNeverRedirectTheOutput) {
    e2e::TempDir dir;
    test_support::write_text(dir.file("bands.png"), photo_png(dir));
    fs::create_directory(dir.file("out"));
    const std::string victim = dir.file("victim.txt");
    struct Case {
        std::vector<std::string> args;
        const char* output;
    } cases[] = {
        {{"convert", e2e::source("samples/MOSAIC.PAK"), "-o", "out/P.DAB"}, "P.DAB"},
        {{"make", "bands.png", "-o", "out/M.PAK"}, "M.PAK"},
        {{"show", e2e::source("samples/MOSAIC.PAK"), "-o", "out/S.PNG"}, "S.PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string out = dir.file(std::string("out/") + c.output);
        // The old fixed temporary name, planted as a link leading out.
        test_support::write_text(victim, "keep me");
        fs::create_symlink(victim, out + ".tmp-tesspic");
        auto r = e2e::run(e2e::binary("tesspic"), c.args, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(test_support::read_text(victim), "keep me");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
        fs::remove(out + ".tmp-tesspic");

        // A link at the output itself is refused, and nothing is written
        // through it.
        fs::remove(out);
        fs::create_symlink(victim, out);
        r = e2e::run(e2e::binary("tesspic"), c.args, dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
        EXPECT_EQ(test_support::read_text(victim), "keep me");
        EXPECT_TRUE(fs::is_symlink(out));
        fs::remove(out);
    }
    // No temporary files are left behind.
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
}

TEST(TesspicHostile, ReplacedOutputsKeepTheirPermissionBits) {
    e2e::TempDir dir;
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
        const std::string out = dir.file("KEEP.DAB");
        test_support::write_text(out, "old");
        fs::permissions(out, mode);
        auto r = e2e::run(e2e::binary("tesspic"),
                          {"convert", e2e::source("samples/MOSAIC.PAK"), "-o", out}, dir.path());
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, mode);
        EXPECT_EQ(fs::file_size(out), picture::maker_data_limit);
    }
}

// One policy for photos: a file that ends before its picture does is
// refused and nothing is written, PNG and JPEG alike.
TEST(TesspicHostile, TruncatedPhotosAreRefusedAlike) {
    e2e::TempDir dir;
    std::string png = photo_png(dir);
    std::string jpeg = flat_jpeg({64, 48, false, false}, 0x3080C0);
    std::string progressive = flat_jpeg({64, 48, true, false}, 0x3080C0);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut.png", png.substr(0, png.size() / 2)},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"cut-progressive.jpg", progressive.substr(0, progressive.size() / 2)},
        {"header-only.jpg", jpeg.substr(0, 200)},
        // Whole files whose frame claims more than their data holds.
        {"claims-more.jpg", claiming(flat_jpeg({8, 8, false, false}, 0x808080), 4000, 3000)},
        {"claims-more-progressive.jpg",
         claiming(flat_jpeg({8, 8, true, false}, 0x808080), 4000, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::write_text(dir.file(c.name), c.bytes);
        auto r = e2e::run(e2e::binary("tesspic"), {"make", c.name, "-o", "out.dab"}, dir.path());
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.file("out.dab")));
    }
    auto help = e2e::run(e2e::binary("tesspic"), {"make", "--help"});
    EXPECT_NE(help.out.find("ends before its picture\ndoes"), std::string::npos) << help.out;
}

TEST(TesspicHostile, CmykJpegsReadAsTheirColours) {
    e2e::TempDir dir;
    // Stored as with an Adobe marker (as libjpeg writes CMYK): inverted, so
    // 0x00FFFFFF is full cyan and nothing else, 0xFFFFFF00 full black.
    struct Case {
        std::uint32_t stored, rgb;
    } cases[] = {
        {0x00FFFFFF, 0x00FFFF},
        {0xFF00FFFF, 0xFF00FF},
        {0xFFFFFF00, 0x000000},
        {0xFFFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string path = dir.file("cmyk.jpg");
        test_support::write_text(path, flat_jpeg({16, 16, false, true}, c.stored));
        tesspic::RgbImage image;
        std::string error;
        ASSERT_TRUE(tesspic::read_image(path, image, error, 16, 16)) << error;
        ASSERT_EQ(image.width, 16);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(image.rgb[8 * 16 * 3 + 8 * 3 + k], int(c.rgb >> (16 - 8 * k)) & 0xFF, 6)
                << k;
    }
    auto r = e2e::run(e2e::binary("tesspic"), {"make", "cmyk.jpg", "-o", "OUT.DAB"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

} // namespace
