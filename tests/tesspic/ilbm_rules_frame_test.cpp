// tesspic shows an ILBM on the EGA/VGA planes from the ILBM rules alone;
// the frame must be the one the player's reader leaves on the machine, for
// every ILBM the tests know: the fuzz seeds, the samples and built pictures
// at the edges of the placement rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picture/ilbm_format.h"
#include "tests/picture/ilbm_builder.h"
#include "tests/support/files.h"
#include "tools/tesspic/shown_frame.h"

namespace {

namespace fs = std::filesystem;
using picture_test::Bytes;

struct Adapter {
    pc::AdapterKind kind;
    const char* name;
};
const Adapter planar_adapters[] = {{pc::AdapterKind::vga, "vga"}, {pc::AdapterKind::ega, "ega"}};

// Compares the two paths; returns whether the rules gave a frame.
bool rules_agree_with_reader(const std::string& what, const Bytes& file, const Adapter& adapter) {
    pc::Frame ruled;
    const bool by_rules = tesspic::frame_from_ilbm_rules(file, adapter.kind, ruled);
    pc::Frame read;
    std::string problem;
    const bool by_reader = tesspic::frame_from_reader("picture.lbm", tesspic::FileKind::ilbm, file,
                                                      adapter.kind, adapter.name, read, problem);
    if (!by_rules)
        return false;
    EXPECT_TRUE(by_reader) << what << " on " << adapter.name << ": the reader says " << problem;
    EXPECT_EQ(ruled.width, read.width) << what << " on " << adapter.name;
    EXPECT_EQ(ruled.height, read.height) << what << " on " << adapter.name;
    EXPECT_TRUE(ruled.colours == read.colours) << what << " on " << adapter.name;
    EXPECT_TRUE(ruled.rgb == read.rgb) << what << " on " << adapter.name;
    return true;
}

TEST(IlbmRulesFrame, TheFuzzSeedsAndSamplesShowAsTheReaderShowsThem) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(TESS_SOURCE_DIR) / "tests" / "fuzz_corpus" / "fuzz_ilbm"))
        files.push_back(entry.path());
    for (const char* sample : {"AQUARIUM.LBM", "KITES.IFF"})
        files.push_back(fs::path(TESS_SOURCE_DIR) / "samples" / sample);
    ASSERT_GT(files.size(), 10u);
    int ruled = 0;
    for (const fs::path& path : files) {
        Bytes bytes = test_support::read_bytes(path);
        // A fuzz seed's first byte picks the fuzzer's adapter; the file follows.
        if (path.parent_path().filename() == "fuzz_ilbm" && !bytes.empty())
            bytes.erase(bytes.begin());
        picture::IlbmPicture decoded;
        const bool decodes = picture::decode_ilbm(bytes, decoded) == picture::IlbmStatus::ok;
        for (const Adapter& adapter : planar_adapters) {
            const bool by_rules = rules_agree_with_reader(path.filename().string(), bytes, adapter);
            ruled += by_rules;
            // Whatever decodes fits a mode of these adapters.
            EXPECT_EQ(by_rules, decodes) << path.filename() << " on " << adapter.name;
        }
    }
    EXPECT_GT(ruled, 20);
}

// Sizes around every placement rule (320 doubled, other widths cut at 640,
// rows centred or from the top at each mode's height), every plane count
// (the last usable one on bit plane 3), masks, short colour maps, none.
TEST(IlbmRulesFrame, BuiltPicturesAtTheEdgesOfThePlacement) {
    struct Case {
        unsigned width, height, planes, colours;
        bool compress, mask;
    };
    const Case cases[] = {
        {320, 200, 4, 16, true, false}, {320, 200, 2, 4, false, false},
        {319, 200, 3, 8, true, false},  {640, 200, 1, 2, true, false},
        {640, 201, 4, 16, false, true}, {700, 350, 4, 16, true, false},
        {17, 351, 5, 32, true, false},  {640, 480, 4, 16, true, false},
        {640, 481, 4, 16, true, false}, {640, 483, 8, 256, true, true},
        {100, 700, 6, 4, false, false}, {1, 1, 1, 0, false, false},
        {321, 199, 4, 0, true, false},  {33, 40, 7, 3, true, true},
        {640, 350, 2, 16, true, false}, {320, 480, 4, 1, false, false},
    };
    for (const Case& c : cases) {
        const Bytes file = picture_test::ilbm_file(
            c.width, c.height, c.planes, picture_test::test_pixels(c.width, c.height, c.planes),
            c.colours, c.compress, c.mask);
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 " x " + std::to_string(c.planes) + ", " +
                                 std::to_string(c.colours) + " colours";
        for (const Adapter& adapter : planar_adapters)
            EXPECT_TRUE(rules_agree_with_reader(what, file, adapter)) << what;
    }
}

TEST(IlbmRulesFrame, OtherAdaptersAreLeftToTheReader) {
    const Bytes file =
        picture_test::ilbm_file(320, 200, 2, picture_test::test_pixels(320, 200, 2), 4, true);
    for (pc::AdapterKind kind :
         {pc::AdapterKind::cga, pc::AdapterKind::mcga, pc::AdapterKind::ega64,
          pc::AdapterKind::hercules, pc::AdapterKind::att, pc::AdapterKind::egamono,
          pc::AdapterKind::mono}) {
        pc::Frame frame;
        EXPECT_FALSE(tesspic::frame_from_ilbm_rules(file, kind, frame));
        EXPECT_EQ(frame.width, 0);
    }
}

} // namespace
