// The entries of the file selection menu built from a DOS listing.
#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "player/files/file_menu.h"

namespace {

using namespace player;
// Feeds made-up DOS directory listings to the menu builder and compares the finished entries,
// their order included. The attribute byte tells a directory from a file, and the extension
// decides whether a file is kept.
constexpr std::uint8_t dir = pc::dos::attr_directory, file = pc::dos::attr_archive;

// The single dot is dropped, the double dot becomes PrevDir, and ZOO.IFF is kept as a directory
// whatever its extension. Directories keep their capitals.
TEST(FileList, DirectoriesFirstThenMatchingFilesLowerCased) {
    const std::vector<ListingEntry> listing = {
        {".", dir},        {"..", dir},          {"CAT.PAK", file},
        {"PICS", dir},     {"README.TXT", file}, {"DOG.LBM", file},
        {"OLD.QMS", file}, {"ZOO.IFF", dir},     {"SKY.DAX", file},
    };
    EXPECT_EQ(build_file_list(listing, false, false),
              (std::vector<std::string>{"PrevDir\\", "PICS\\", "ZOO.IFF\\", "cat.pak", "dog.lbm",
                                        "sky.dax"}));
    EXPECT_EQ(build_file_list(listing, true, true),
              (std::vector<std::string>{"PrevDir\\", "PICS\\", "ZOO.IFF\\", "old.qms", "NewFile"}));
}

TEST(FileList, EmptyListsAndEveryPictureKind) {
    EXPECT_EQ(build_file_list({}, false, false), (std::vector<std::string>{"No Files"}));
    // NewFile is added even when nothing was found, and the No Files entry is then left out.
    EXPECT_EQ(build_file_list({}, true, true), (std::vector<std::string>{"NewFile"}));
    for (const char* name :
         {"A.PIC", "A.SCN", "A.PAK", "A.RLB", "A.DAB", "A.DAX", "A.LBM", "A.IFF"})
        EXPECT_TRUE(is_listed_file(name, false)) << name;
    EXPECT_FALSE(is_listed_file("A.QMS", false));
    EXPECT_FALSE(is_listed_file("A.PCX", false));
    EXPECT_TRUE(is_listed_file("GAME.QMS", true));
    EXPECT_FALSE(is_listed_file("a.qms", true)) << "the tests are against DOS's upper-case names";
}

TEST(FileList, CollectsAtMost112Entries) {
    std::vector<ListingEntry> listing;
    for (int i = 0; i < 120; ++i)
        listing.push_back({std::string("P").append(std::to_string(i)).append(".QMS"), file});
    // Directories normally come first, but this one stands 121st in the listing, so the limit must
    // apply in listing order, before any sorting to the front.
    listing.push_back({"LATE", dir});
    const auto list = build_file_list(listing, true, true);
    ASSERT_EQ(list.size(), 113u); // 112 collected and "NewFile"
    EXPECT_EQ(list[0], "p0.qms");
    EXPECT_EQ(list[111], "p111.qms");
    EXPECT_EQ(list[112], "NewFile");
}

} // namespace
