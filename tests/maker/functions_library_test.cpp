// The Print Shop library reader: pages of four names and graphics from
// .NAM/.DAT and .PNM/.POG pairs, and what short, missing or odd files give.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maker/functions/function_globals.h"
#include "maker/functions/library_reader.h"
#include "tests/maker/functions_support.h"

namespace {

using namespace maker_test;

// Graphic k, byte i: differs between graphics and within each.
std::uint8_t graphic_byte(int k, int i) {
    // As 37 is odd, two graphics whose numbers differ by less than 256 differ at every byte
    // position, so a slot holding the wrong graphic cannot match. For example byte 0 is 1 in
    // graphic 0 and 38 in graphic 1.
    return std::uint8_t((k * 37 + i * 11 + 1) & 0xFF);
}

// Builds count records of 16 bytes, each a zero-terminated name; extra_bytes adds a partial record
// of zeros at the end. Names must stay under 15 characters to keep their closing zero ahead of the
// tail byte.
std::vector<std::uint8_t> name_file(int count, int extra_bytes = 0) {
    std::vector<std::uint8_t> bytes(std::size_t(count) * 16 + extra_bytes, 0);
    for (int k = 0; k < count; ++k) {
        const std::string name = "PIC" + std::to_string(k);
        std::memcpy(&bytes[std::size_t(k) * 16], name.data(), name.size());
        bytes[std::size_t(k) * 16 + 15] = 0xEE; // the unused tail of a record
    }
    return bytes;
}

// Graphic k starts at lead_in + k * 572, a graphic being 52 rows of 11 bytes. The lead-in keeps
// the 0x5A fill, so a reader that fails to skip it gets bytes that do not match graphic_byte.
std::vector<std::uint8_t> data_file(int count, std::size_t lead_in = 0) {
    std::vector<std::uint8_t> bytes(lead_in + std::size_t(count) * 572, 0x5A);
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < 572; ++i)
            bytes[lead_in + std::size_t(k) * 572 + i] = graphic_byte(k, i);
    return bytes;
}

// Holds one page of four slots: 64 bytes of names (4 x 16) and 2288 of graphics (4 x 572). The
// extra 32 bytes in each array are 16 in front and 16 behind, which is why each accessor adds 16.
// The 0xAA fill also makes a slot the reader skipped fail the all_zero checks.
struct Page {
    // Guard bytes on both sides catch any write outside the page buffers.
    std::uint8_t names[64 + 32];
    std::uint8_t graphics[2288 + 32];
    Page() {
        std::memset(names, 0xAA, sizeof names);
        std::memset(graphics, 0xAA, sizeof graphics);
    }
    void read(std::uint16_t first, bool recount) {
        maker::read_library_page_into(first, recount, names + 16, graphics + 16);
    }
    // Stops at the first zero byte, so it suits only records that contain one; a name filling all
    // 16 bytes has to be compared with memcmp.
    std::string name(int slot) const {
        return std::string(reinterpret_cast<const char*>(names + 16 + slot * 16));
    }
    const std::uint8_t* graphic(int slot) const { return graphics + 16 + slot * 572; }
    bool guards_intact() const {
        for (int i = 0; i < 16; ++i) {
            if (names[i] != 0xAA || names[16 + 64 + i] != 0xAA)
                return false;
            if (graphics[i] != 0xAA || graphics[16 + 2288 + i] != 0xAA)
                return false;
        }
        return true;
    }
};

// pair_data_path works from names_path, so the path must be copied in first. It sets both
// data_path and pog_format, and read_library_page_into is called only after that.
void choose_library(const char* names, bool pog) {
    std::strcpy(maker::names_path, names);
    maker::pair_data_path();
    EXPECT_EQ(maker::pog_format, pog ? 1 : 0);
}

bool graphic_is(const std::uint8_t* graphic, int k) {
    for (int i = 0; i < 572; ++i)
        if (graphic[i] != graphic_byte(k, i))
            return false;
    return true;
}

bool all_zero(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

class LibraryReader : public ::testing::Test {
  protected:
    MachineFixture machine;
};

TEST_F(LibraryReader, PagesOfANamDatLibraryOfSix) {
    write_bytes(machine.folder() / "PARTY.NAM", name_file(6));
    write_bytes(machine.folder() / "PARTY.DAT", data_file(6));
    choose_library("C:\\PARTY.NAM", false);
    EXPECT_STREQ(maker::data_path, "C:\\PARTY.DAT");

    Page page;
    page.read(0, true);
    EXPECT_EQ(maker::graphic_count, 6);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(page.name(slot), "PIC" + std::to_string(slot));
        EXPECT_TRUE(graphic_is(page.graphic(slot), slot)) << slot;
    }
    // Without a recount the 6 from the first read still stands. The page asks for graphics 4 to 7,
    // so slots 0 and 1 are filled and slots 2 and 3 lie past the end.
    page.read(4, false);
    EXPECT_EQ(page.name(0), "PIC4");
    EXPECT_EQ(page.name(1), "PIC5");
    EXPECT_TRUE(graphic_is(page.graphic(0), 4));
    EXPECT_TRUE(graphic_is(page.graphic(1), 5));
    // Past the end: empty names and all-paper graphics, not the old page.
    EXPECT_TRUE(all_zero(page.names + 16 + 32, 32));
    EXPECT_TRUE(all_zero(page.graphic(2), 2 * 572));
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(LibraryReader, PogDataStartsBehindItsLeadIn) {
    write_bytes(machine.folder() / "GRAPHICS.PNM", name_file(3));
    // Ten lead-in bytes put graphic 0 at offset 10 and graphic 2 at 1154.
    write_bytes(machine.folder() / "GRAPHICS.POG", data_file(3, 10));
    choose_library("C:\\GRAPHICS.PNM", true);
    EXPECT_STREQ(maker::data_path, "C:\\GRAPHICS.POG");
    Page page;
    page.read(0, true);
    EXPECT_EQ(maker::graphic_count, 3);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(graphic_is(page.graphic(slot), slot)) << slot;
    EXPECT_TRUE(all_zero(page.graphic(3), 572));
}

TEST_F(LibraryReader, CountDropsARemainderAndTheLastPageIsPartial) {
    write_bytes(machine.folder() / "BIG.NAM", name_file(62, 8)); // 1,000 bytes
    write_bytes(machine.folder() / "BIG.DAT", data_file(62));
    choose_library("C:\\BIG.NAM", false);
    Page page;
    // 1,000 bytes divided by 16 give 62 whole records with 8 bytes over. A page from 60 then has
    // two real graphics, 60 and 61, and two empty slots.
    page.read(60, true);
    EXPECT_EQ(maker::graphic_count, 62);
    EXPECT_TRUE(graphic_is(page.graphic(0), 60));
    EXPECT_TRUE(graphic_is(page.graphic(1), 61));
    EXPECT_TRUE(all_zero(page.graphic(2), 2 * 572));
}

TEST_F(LibraryReader, GraphicsPastTheSixteenBitOffsetAreReadWhole) {
    // 124 graphics take 70,928 bytes, more than 16 bits can address. Graphic 114 itself straddles
    // byte 65,536, and an offset cut to 16 bits would place graphic 120 at 3,104, inside graphic
    // 5.
    write_bytes(machine.folder() / "HUGE.NAM", name_file(124));
    write_bytes(machine.folder() / "HUGE.DAT", data_file(124));
    choose_library("C:\\HUGE.NAM", false);
    Page page;
    page.read(120, true); // graphic 120 starts at byte 68,640
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(graphic_is(page.graphic(slot), 120 + slot)) << slot;
}

TEST_F(LibraryReader, MissingAndShortFilesGiveEmptySlots) {
    // A data file that ends inside graphic 1.
    std::vector<std::uint8_t> data = data_file(2);
    // Leaves 672 bytes: graphic 0 whole and the first 100 bytes of graphic 1.
    data.resize(572 + 100);
    write_bytes(machine.folder() / "SHORT.NAM", name_file(4));
    write_bytes(machine.folder() / "SHORT.DAT", data);
    choose_library("C:\\SHORT.NAM", false);
    Page page;
    page.read(0, true);
    // The count follows the name file, so it stays 4 although the data runs out in the second
    // graphic.
    EXPECT_EQ(maker::graphic_count, 4);
    EXPECT_TRUE(graphic_is(page.graphic(0), 0));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(page.graphic(1)[i], graphic_byte(1, i));
    // Covers the missing 472 bytes of graphic 1 and both slots after it, in one run to the end of
    // the page.
    EXPECT_TRUE(all_zero(page.graphic(1) + 100, 572 - 100 + 2 * 572));
    EXPECT_TRUE(page.guards_intact());

    // No data file: names, but blank graphics.
    choose_library("C:\\NODATA.NAM", false);
    // The file may be written after the pairing, because the pairing is checked on the path alone
    // and the file is first needed by the read.
    write_bytes(machine.folder() / "NODATA.NAM", name_file(2));
    page.read(0, true);
    EXPECT_EQ(page.name(1), "PIC1");
    // The page still held graphics from SHORT.DAT, so zeros here mean the read cleared them
    // although no data file exists.
    EXPECT_TRUE(all_zero(page.graphic(0), 4 * 572));

    // No name file at all: nothing to choose.
    choose_library("C:\\NOTHERE.NAM", false);
    // A recount on a name file that is not there must bring the count down to 0 rather than keep
    // the previous library's.
    page.read(0, true);
    EXPECT_EQ(maker::graphic_count, 0);
    EXPECT_TRUE(all_zero(page.names + 16, 64));
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(LibraryReader, NamesAreKeptAsStoredWithoutTheirTail) {
    std::vector<std::uint8_t> names(32, 0);
    std::memcpy(&names[0], "ABCDEFGHIJKLMNOP", 16); // no zero in the whole record
    write_bytes(machine.folder() / "LONG.NAM", names);
    choose_library("C:\\LONG.NAM", false);
    Page page;
    page.read(0, true);
    // Both records count, even the blank second one: 32 bytes are two records whatever they hold.
    EXPECT_EQ(maker::graphic_count, 2);
    EXPECT_EQ(std::memcmp(page.names + 16, "ABCDEFGHIJKLMNOP", 16), 0);
    EXPECT_EQ(page.names[16 + 16], 0); // record 1 starts with a zero byte: blank
}

TEST(LibraryReaderReadOnly, ReadOnlyLibraryFilesLoad) {
    MachineFixture machine;
    write_bytes(machine.folder() / "RO.NAM", name_file(1));
    write_bytes(machine.folder() / "RO.DAT", data_file(1));
    // The permissions are tightened only after both files are written. A reader that asked for
    // write access as well could be refused here.
    for (const char* name : {"RO.NAM", "RO.DAT"})
        fs::permissions(machine.folder() / name, fs::perms::owner_read | fs::perms::group_read);
    choose_library("C:\\RO.NAM", false);
    Page page;
    page.read(0, true);
    EXPECT_EQ(maker::graphic_count, 1);
    EXPECT_TRUE(graphic_is(page.graphic(0), 0));
}

TEST(PairDataPath, TheNameFilesExtensionDecides) {
    MachineFixture machine;
    // names is the path chosen, data the path expected from it, and pog the expected value of
    // pog_format.
    struct Case {
        const char* names;
        const char* data;
        int pog;
    };
    // An unknown extension or none at all falls back to .DAT, while .P alone is enough to select
    // .POG. The folder part and the drive are carried over unchanged.
    const Case cases[] = {
        {"C:\\GRAPHICS\\PARTY.NAM", "C:\\GRAPHICS\\PARTY.DAT", 0},
        {"C:\\GRAPHICS\\PARTY.PNM", "C:\\GRAPHICS\\PARTY.POG", 1},
        {"A:\\PARTY.XYZ", "A:\\PARTY.DAT", 0},
        {"C:\\MY.PNM\\PARTY", "C:\\MY.PNM\\PARTY.DAT", 0}, // a dot in a folder is no extension
        {"C:\\PARTY.P", "C:\\PARTY.POG", 1},
    };
    for (const Case& c : cases) {
        std::strcpy(maker::names_path, c.names);
        maker::pair_data_path();
        EXPECT_STREQ(maker::data_path, c.data) << c.names;
        EXPECT_EQ(maker::pog_format, c.pog) << c.names;
    }
}

} // namespace
