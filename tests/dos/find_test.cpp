// Find first / find next: wildcards, attribute masks, "." and "..", the
// attribute byte and the transfer-area record.
#include "tests/dos/dos_fixture.h"

#include <ctime>

#include <sys/stat.h>
#include <utime.h>

namespace dos_test {
namespace {

using Names = std::vector<std::string>;

// Fixture whose folder mixes upper-case, lower-case, dotted, read-only and directory names, so
// that a listing shows both the name conversion and the attribute filter.
class DosFind : public DosTest {
  protected:
    DosFind() {
        write_text(c_ / "party.nam", std::string(16, 'p'));
        write_text(c_ / "AB.NAM", "ab");
        write_text(c_ / "a.nam", "a");
        write_text(c_ / "readme", "r");
        // A leading dot marks a host name as hidden; since DOS has no such names, it is listed as
        // HIDDEN~1.DAB.
        write_text(c_ / ".hidden.dab", "h");
        write_text(c_ / "locked.dab", "locked");
        chmod((c_ / "locked.dab").c_str(), 0444);
        write_text(c_ / "PICS" / "x.dab", "x");
        fs::create_directories(c_ / ".git");
        start();
    }

    // Finds the first match into a local record and returns a copy. The transfer area is reset
    // before the return, as it would otherwise point at a record that no longer exists.
    dos::FindRecord first(const std::string& pattern, std::uint8_t attributes) {
        dos::FindRecord record{};
        dos::set_disk_transfer_area(&record);
        std::uint16_t error = 0;
        EXPECT_TRUE(dos::find_first(pattern, attributes, error)) << pattern;
        dos::set_disk_transfer_area(nullptr);
        return record;
    }
};

TEST_F(DosFind, AttributeMasksChooseWhatIsReported) {
    const Names plain = {"A.NAM", "AB.NAM", "LOCKED.DAB", "PARTY.NAM", "README"};
    EXPECT_EQ(listing("*.*", 0), plain);
    // Read-only and archive bits in the mask change nothing: LOCKED.DAB is reported with or
    // without them.
    EXPECT_EQ(listing("*.*", dos::attr_read_only | dos::attr_archive), plain);
    // The directory bit adds directories to the plain files and does not replace them. The .git
    // folder stays out because it is hidden as well.
    EXPECT_EQ(listing("*.*", dos::attr_directory),
              (Names{"A.NAM", "AB.NAM", "LOCKED.DAB", "PARTY.NAM", "PICS", "README"}));
    EXPECT_EQ(listing("*.*", dos::attr_hidden),
              (Names{"A.NAM", "AB.NAM", "HIDDEN~1.DAB", "LOCKED.DAB", "PARTY.NAM", "README"}));
    // GIT~1 needs both bits at once, being a hidden directory.
    EXPECT_EQ(listing("*.*", dos::attr_hidden | dos::attr_directory),
              (Names{"A.NAM", "AB.NAM", "GIT~1", "HIDDEN~1.DAB", "LOCKED.DAB", "PARTY.NAM", "PICS",
                     "README"}));
    // Only the volume label answers a label search, and there is none.
    std::uint16_t error = 0;
    EXPECT_FALSE(dos::find_first("*.*", dos::attr_volume, error));
    EXPECT_EQ(error, dos::no_more_files);
}

TEST_F(DosFind, DotEntriesInEveryDirectoryButTheRoot) {
    EXPECT_EQ(listing("PICS\\*.*", dos::attr_directory), (Names{".", "..", "X.DAB"}));
    // The dot entries count as directories, so a mask of 0 drops them.
    EXPECT_EQ(listing("C:\\PICS\\*.*", 0), (Names{"X.DAB"}));
    std::uint16_t error = 0;
    ASSERT_TRUE(dos::change_directory("PICS", error));
    EXPECT_EQ(listing("*.*", dos::attr_directory), (Names{".", "..", "X.DAB"}));
    // Dot entries have to match the pattern too, and they have no DAB extension.
    EXPECT_EQ(listing("*.DAB", dos::attr_directory), (Names{"X.DAB"}));
    // The leading backslash starts at the root although PICS is the current directory.
    EXPECT_EQ(listing("\\*.NAM", 0), (Names{"A.NAM", "AB.NAM", "PARTY.NAM"}));
}

TEST_F(DosFind, PatternsMatchAsDosMatchesThem) {
    EXPECT_EQ(listing("*.NAM", 0), (Names{"A.NAM", "AB.NAM", "PARTY.NAM"}));
    EXPECT_EQ(listing("*.nam", 0), (Names{"A.NAM", "AB.NAM", "PARTY.NAM"}));
    // A question mark also matches the end of a name, so A.NAM qualifies beside AB.NAM.
    EXPECT_EQ(listing("A?.NAM", 0), (Names{"A.NAM", "AB.NAM"}));
    // Without a dot the pattern asks for an empty extension, which leaves out names such as A.NAM.
    EXPECT_EQ(listing("*", dos::attr_directory), (Names{"PICS", "README"}));
    EXPECT_EQ(listing("party.nam", 0), (Names{"PARTY.NAM"}));

    struct Case {
        const char* pattern;
        std::uint16_t error;
    };
    // A missing match, a missing folder, an unmounted drive and a malformed name are told apart by
    // error number. Going above the root counts as a missing path.
    const Case failures[] = {
        {"*.XYZ", dos::no_more_files},  {"NOPE\\*.*", dos::path_not_found},
        {"Q:*.*", dos::invalid_drive},  {"A|B", dos::file_not_found},
        {"PICS\\", dos::no_more_files}, {"..\\*.*", dos::path_not_found},
    };
    for (const Case& c : failures) {
        std::uint16_t error = 0;
        EXPECT_FALSE(dos::find_first(c.pattern, dos::attr_directory, error)) << c.pattern;
        EXPECT_EQ(error, c.error) << c.pattern;
    }
}

TEST_F(DosFind, RecordCarriesAttributeSizeNameAndTime) {
    // DOS records hold local time, so the zone is pinned to UTC; otherwise the expected hour, and
    // perhaps the date, would depend on the host.
    setenv("TZ", "UTC", 1);
    tzset();
    std::tm when{};
    when.tm_year = 2001 - 1900;
    // Months count from 0 in std::tm, so 1 is February and appears as 2 in the packed date.
    when.tm_mon = 1;
    when.tm_mday = 3;
    when.tm_hour = 4;
    when.tm_min = 5;
    when.tm_sec = 6;
    utimbuf times{timegm(&when), timegm(&when)};
    utime((c_ / "party.nam").c_str(), &times);

    dos::FindRecord party = first("PARTY.NAM", 0);
    EXPECT_EQ(party.attribute, dos::attr_archive);
    // Copies: the record is packed, and a reference to its fields would be
    // misaligned.
    EXPECT_EQ(std::uint32_t{party.size}, 16u);
    EXPECT_STREQ(party.name, "PARTY.NAM");
    // The year is stored from 1980: 2001 gives 21, so the date is 21 * 512 + 2 * 32 + 3 = 10819.
    EXPECT_EQ(int{party.date}, (21 << 9) | (2 << 5) | 3);
    // Seconds are stored in steps of two, so 6 becomes 3 and the time is 4 * 2048 + 5 * 32 + 3 =
    // 8355.
    EXPECT_EQ(int{party.time}, (4 << 11) | (5 << 5) | 3);

    EXPECT_EQ(first("LOCKED.DAB", 0).attribute, dos::attr_archive | dos::attr_read_only);
    EXPECT_EQ(first("HIDDEN~1.DAB", dos::attr_hidden).attribute,
              dos::attr_archive | dos::attr_hidden);
    dos::FindRecord pics = first("PICS", dos::attr_directory);
    EXPECT_EQ(pics.attribute, dos::attr_directory);
    EXPECT_EQ(std::uint32_t{pics.size}, 0u);
    EXPECT_EQ(first("PICS\\.", dos::attr_directory).attribute, dos::attr_directory);
}

TEST_F(DosFind, EachRecordKeepsItsOwnSearch) {
    dos::FindRecord names{}, pictures{};
    std::uint16_t error = 0;
    dos::set_disk_transfer_area(&names);
    ASSERT_TRUE(dos::find_first("*.NAM", 0, error));
    dos::set_disk_transfer_area(&pictures);
    // The mask of 0 hides HIDDEN~1.DAB, so LOCKED.DAB is the sole match and the later find_next on
    // this record has nothing left.
    ASSERT_TRUE(dos::find_first("*.DAB", 0, error));
    EXPECT_STREQ(names.name, "A.NAM");
    EXPECT_STREQ(pictures.name, "LOCKED.DAB");

    dos::set_disk_transfer_area(&names);
    // A second search has run since, yet this one goes on from A.NAM: the position belongs to the
    // record and not to the most recent find_first.
    ASSERT_TRUE(dos::find_next(error));
    EXPECT_STREQ(names.name, "AB.NAM");
    dos::FindRecord saved = names; // a record copied away resumes where it was
    ASSERT_TRUE(dos::find_next(error));
    EXPECT_STREQ(names.name, "PARTY.NAM");
    dos::set_disk_transfer_area(&saved);
    ASSERT_TRUE(dos::find_next(error));
    EXPECT_STREQ(saved.name, "PARTY.NAM");

    dos::set_disk_transfer_area(&pictures);
    EXPECT_FALSE(dos::find_next(error));
    EXPECT_EQ(error, dos::no_more_files);
    // A zeroed record that no find_first has filled must end the search cleanly.
    dos::FindRecord never{};
    dos::set_disk_transfer_area(&never);
    EXPECT_FALSE(dos::find_next(error));
    EXPECT_EQ(error, dos::no_more_files);
    // The records are locals, so the transfer area must stop pointing at them before they go away.
    dos::set_disk_transfer_area(nullptr);
}

} // namespace
} // namespace dos_test
