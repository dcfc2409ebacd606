// The file dialog's folder read (sub-directories, then each pattern's
// files, at most 512, sorted) and the drive probe.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maker/functions/folder_listing.h"
#include "platform/dos/dos.h"
#include "tests/maker/functions_support.h"

namespace {

using namespace maker_test;

// Neither pattern matches C.DAT or D.TXT, so those two files show that the read leaves others out.
const char* const library_patterns[] = {"*.NAM", "*.PNM"};

// Takes count, not list.size(), because the vector is sized to full capacity and slots from count
// on hold no result; count must not exceed the list's size.
std::vector<std::string> listed_names(const std::vector<maker::FileEntry>& list, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(list[i].name);
    return names;
}

TEST(FolderListing, DirectoriesThenMatchingFilesSorted) {
    MachineFixture machine;
    const fs::path root = machine.folder();
    // ZOO is made before ART, and AB.NAM before A.NAM, so creation order cannot pass for sorted
    // order.
    fs::create_directories(root / "LIBS" / "ZOO");
    fs::create_directories(root / "LIBS" / "ART");
    for (const char* name : {"AB.NAM", "A.NAM", "B.PNM", "C.DAT", "D.TXT"})
        write_bytes(root / "LIBS" / name, {1});
    std::uint16_t error = 0;
    // read_file_list takes no path and reads the current directory, so this change has to come
    // first.
    ASSERT_TRUE(pc::dos::change_directory("C:\\LIBS", error));

    std::vector<maker::FileEntry> list(maker::file_list_capacity);
    int count = 0;
    std::string directory;
    ASSERT_TRUE(maker::read_file_list(library_patterns, list.data(), count, directory, error));
    EXPECT_EQ(directory, "LIBS");
    // ART stands before A.NAM although it sorts after it by name, so directories form their own
    // group. A.NAM precedes AB.NAM because '.' is below 'B'.
    EXPECT_EQ(listed_names(list, count),
              (std::vector<std::string>{"ART", "ZOO", "A.NAM", "AB.NAM", "B.PNM"}));
    EXPECT_EQ(list[0].attribute, maker::directory_attribute);
    EXPECT_EQ(list[2].attribute, maker::archive_attribute);
}

TEST(FolderListing, EmptyRootGivesAnEmptyList) {
    MachineFixture machine;
    std::vector<maker::FileEntry> list(maker::file_list_capacity);
    // The count and directory start with wrong values, so the read has to set both even when it
    // finds nothing.
    int count = -1;
    std::string directory = "x";
    std::uint16_t error = 0;
    ASSERT_TRUE(maker::read_file_list(library_patterns, list.data(), count, directory, error));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(directory, "");
}

TEST(FolderListing, NoMoreThan512Entries) {
    MachineFixture machine;
    // 530 files are 18 more than fit; F1000.NAM to F1529.NAM are all valid 8.3 names.
    for (int i = 0; i < 530; ++i)
        write_bytes(machine.folder() /
                        std::string("F").append(std::to_string(1000 + i)).append(".NAM"),
                    {});
    // One slot more than the capacity carries a marker that a write past the end would destroy.
    std::vector<maker::FileEntry> list(maker::file_list_capacity + 1);
    list.back().attribute = 0xBEEF;
    int count = 0;
    std::string directory;
    std::uint16_t error = 0;
    ASSERT_TRUE(maker::read_file_list(library_patterns, list.data(), count, directory, error));
    EXPECT_EQ(count, 512);
    EXPECT_EQ(list.back().attribute, 0xBEEF); // nothing past the 512 slots
}

TEST(DriveProbe, CyclesThroughTheDrivesThatAnswer) {
    // Drives are numbered from 0, so A, C and E are 0, 2 and 4, with B and D as gaps to skip.
    MachineFixture machine({{'A'}, {'C'}, {'E'}});
    std::uint16_t error = 0;
    pc::dos::select_drive(2);
    ASSERT_EQ(pc::dos::get_current_drive(), 2);
    // E: is the last logical drive DOS counts, and is still offered.
    EXPECT_EQ(maker::probe_next_drive(), 4);
    EXPECT_EQ(pc::dos::get_current_drive(), 4);
    EXPECT_EQ(maker::probe_next_drive(), 0); // past F: back to A:
    EXPECT_EQ(maker::probe_next_drive(), 2);
    (void)error;
}

TEST(DriveProbe, StopsAfterOneCycleWhenNoOtherDriveAnswers) {
    MachineFixture machine;
    pc::dos::select_drive(2);
    // With only C: answering, the probe comes back to drive 2 and leaves it selected.
    EXPECT_EQ(maker::probe_next_drive(), 2);
    EXPECT_EQ(pc::dos::get_current_drive(), 2);
}

} // namespace
