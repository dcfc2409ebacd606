// Loading puzzle screens into picture_buffer by kind, and saving exactly
// 16377 bytes with no header, whole or not at all.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/headless/scripted_machine.h"
#include "maker/functions/puzzle_screen.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "platform/display/display.h"
#include "tests/maker/functions_support.h"

namespace {

using namespace maker_test;

// Neighbouring bytes differ by 7 modulo 256, and the sequence repeats only after 256 bytes, so
// data shifted by a 7-byte header does not match.
std::uint8_t image_byte(std::size_t i) {
    return std::uint8_t((i * 7 + 3) & 0xFF);
}

// A raw screen image whose bytes all differ from their neighbours, with the
// palette bytes 1, 9, 9, 2, 3, 4 at 8000-8005.
std::vector<std::uint8_t> raw_image(std::size_t size = 16384) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = image_byte(i);
    const std::uint8_t palette[6] = {1, 9, 9, 2, 3, 4};
    // The bound on size lets short images be built: one of 100 bytes simply has no palette bytes.
    for (std::size_t i = 0; i < 6 && 8000 + i < size; ++i)
        bytes[8000 + i] = palette[i];
    return bytes;
}

// Puts 7 bytes in front of the data, so image byte i moves to i + 7 in the file. The data is taken
// by value, which leaves the caller's vector without the header for later comparison.
std::vector<std::uint8_t> with_header(std::vector<std::uint8_t> data) {
    const std::uint8_t header[7] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
    data.insert(data.begin(), header, header + 7);
    return data;
}

// Gives each test a temp folder as drive C and a picture_buffer filled with 0x66, so that
// untouched bytes can be recognised. Declaration order matters: folder is initialised from temp,
// and the machine is configured with folder.
class PuzzleScreen : public ::testing::Test {
  protected:
    PuzzleScreen() : temp(folder_prefix), folder(temp.path()) {
        pc::MachineConfig c;
        c.drives = {{'C', folder.string(), false}};
        machine_with_drive = std::make_unique<host::ScriptedMachine>("", c);
        std::memset(maker::picture_buffer, 0x66, maker::picture_buffer_size);
    }
    // The machine goes first, while the folder behind its drive C still exists.
    ~PuzzleScreen() override { machine_with_drive.reset(); }

    // Runs the load inside the machine, after entering graphics mode, since a load also sets the
    // palette and may draw. The result leaves the callback by reference; the palette can be read
    // afterwards because the machine lives on in the fixture.
    bool load(const char* name) {
        bool loaded = false;
        machine_with_drive->run([&] {
            maker::enter_graphics_mode();
            loaded = maker::load_puzzle_screen(name);
        });
        return loaded;
    }
    int palette(int reg) { return machine_with_drive->machine().display().palette_register(reg); }

    TempFolder temp;
    fs::path folder;
    std::unique_ptr<host::ScriptedMachine> machine_with_drive;
};

TEST_F(PuzzleScreen, KindsComeFromTheFileNamesExtension) {
    using K = maker::PuzzleScreenKind;
    struct Case {
        const char* path;
        K kind;
    };
    // The dot in C:\MY.DAB\A belongs to the folder, so that file has no extension and no kind;
    // .PIC is an extension that selects none either.
    const Case cases[] = {{"C:\\A.DAB", K::dab},       {"C:\\A.DAX", K::dax},
                          {"C:\\PICS\\A.PAK", K::pak}, {"A:\\A.RLB", K::rlb},
                          {"C:\\MY.DAB\\A", K::none},  {"C:\\A.PIC", K::none},
                          {"C:\\A", K::none}};
    for (const Case& c : cases)
        EXPECT_EQ(maker::puzzle_screen_kind(c.path), c.kind) << c.path;
}

TEST_F(PuzzleScreen, RawKindsTakeTheirBytesAndPalette) {
    // .DAB never skips, even behind a leading 0xFD; .DAX always skips 7 bytes.
    std::vector<std::uint8_t> dab = raw_image();
    dab[0] = 0xFD;
    write_bytes(folder / "A.DAB", dab);
    ASSERT_TRUE(load("C:\\A.DAB"));
    EXPECT_EQ(std::memcmp(maker::picture_buffer, dab.data(), 16377), 0);
    EXPECT_EQ(maker::picture_buffer[16377], 0x66); // at most 16377 bytes
    // Registers 0 to 3 take 1, 2, 3 and 4 from bytes 8000, 8003, 8004 and 8005. The 9s at 8001 and
    // 8002 must not turn up.
    for (int reg = 0; reg < 4; ++reg)
        EXPECT_EQ(palette(reg), reg + 1);

    std::vector<std::uint8_t> dax = raw_image();
    dax[0] = 0x42;
    // Bytes 8001 and 8002 keep their 9s, so the fallback to the standard palette has to depend on
    // the other four alone.
    dax[8000] = dax[8003] = dax[8004] = dax[8005] = 0; // no palette: the maker's own
    write_bytes(folder / "B.DAX", with_header(dax));
    ASSERT_TRUE(load("C:\\B.DAX"));
    // dax is the image without its header, so equality here shows that the first 7 file bytes were
    // dropped.
    EXPECT_EQ(std::memcmp(maker::picture_buffer, dax.data(), 16377), 0);
    const int standard[4] = {0x00, 0x14, 0x11, 0x1F};
    for (int reg = 0; reg < 4; ++reg)
        EXPECT_EQ(palette(reg), standard[reg]);
}

TEST_F(PuzzleScreen, AShortRawFileOverwritesOnlyItsStart) {
    write_bytes(folder / "SHORT.DAB", raw_image(100));
    // A file shorter than a full picture still counts as loaded; bytes from 100 on keep the
    // fixture's fill.
    ASSERT_TRUE(load("C:\\SHORT.DAB"));
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_EQ(maker::picture_buffer[i], image_byte(i));
    EXPECT_EQ(maker::picture_buffer[100], 0x66);
}

TEST_F(PuzzleScreen, PackedKindsAreUnpackedOntoTheScreen) {
    // One long run of 65536 bytes of 0x1B fills the picture; .RLB has a header.
    const std::vector<std::uint8_t> stream = {0x00, 0xF0, 0xF1, 0xF1, 0x00, 0x00, 0x1B};
    // The same stream is stored bare and behind a header, so both kinds must unpack to the same
    // picture.
    write_bytes(folder / "A.PAK", stream);
    write_bytes(folder / "B.RLB", with_header(stream));
    for (const char* name : {"C:\\A.PAK", "C:\\B.RLB"}) {
        SCOPED_TRACE(name);
        // Refilled on each pass, otherwise the .RLB load could pass on what the .PAK load left
        // behind.
        std::memset(maker::picture_buffer, 0x66, maker::picture_buffer_size);
        ASSERT_TRUE(load(name));
        // Checks the 200 visible lines of 80 bytes through the offset table, 16,000 bytes in all;
        // bytes that belong to no line are not compared.
        for (int line = 0; line < 200; ++line)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(maker::picture_buffer[maker::line_offset_table[line] + x], 0x1B);
        // The screen shows it too, under the menu bar.
        const std::size_t line_100 = maker::line_offset_table[100];
        EXPECT_EQ(
            std::memcmp(maker::screen_memory() + line_100, maker::picture_buffer + line_100, 80),
            0);
    }
}

TEST_F(PuzzleScreen, AStreamThatEndsEarlyNeverReadsOnIntoTheBuffer) {
    // Two literal bytes, then nothing: what follows in picture_buffer must
    // not be taken as more of the stream.
    write_bytes(folder / "CUT.PAK", {0x00, 0xF0, 0xF1, 0x21, 0x22});
    std::memset(maker::picture_buffer, 0xF1, maker::picture_buffer_size); // long-run markers
    // A truncated stream is still reported as loaded, with the two literals it did contain in
    // place.
    ASSERT_TRUE(load("C:\\CUT.PAK"));
    EXPECT_EQ(maker::picture_buffer[0], 0x21);
    EXPECT_EQ(maker::picture_buffer[1], 0x22);
    EXPECT_NE(maker::picture_buffer[2], 0xF1);
}

TEST_F(PuzzleScreen, FilesThatDoNotOpenChangeNothing) {
    EXPECT_FALSE(load("C:\\MISSING.DAB"));
    // Bytes 0 and 16376 are the first and last that a raw load can write, and both must keep the
    // fixture's fill.
    EXPECT_EQ(maker::picture_buffer[0], 0x66);
    EXPECT_EQ(maker::picture_buffer[16376], 0x66);
}

TEST_F(PuzzleScreen, ReadOnlyFilesLoad) {
    write_bytes(folder / "RO.DAB", raw_image());
    fs::permissions(folder / "RO.DAB", fs::perms::owner_read | fs::perms::group_read);
    ASSERT_TRUE(load("C:\\RO.DAB"));
    EXPECT_EQ(maker::picture_buffer[5], image_byte(5));
}

// chosen is the path as picked, saved the path expected back. An extension on the file name is
// replaced, a missing one is added, and a dot in the folder stays as it is.
TEST_F(PuzzleScreen, ForcedExtensionOnTheFileNameOnly) {
    struct Case {
        const char* chosen;
        const char* saved;
    };
    const Case cases[] = {
        {"C:\\PARTY", "C:\\PARTY.DAB"},
        {"C:\\PARTY.PAK", "C:\\PARTY.DAB"},
        {"C:\\MY.PIX\\PARTY", "C:\\MY.PIX\\PARTY.DAB"},
        {"C:\\MY.PIX\\PARTY.X", "C:\\MY.PIX\\PARTY.DAB"},
    };
    for (const Case& c : cases) {
        char saved[64];
        ASSERT_TRUE(maker::force_dab_extension(c.chosen, saved)) << c.chosen;
        EXPECT_STREQ(saved, c.saved);
    }
    const std::string deep = "C:\\" + std::string(52, 'D') + "\\ABCDEFGH"; // 64 with .DAB
    char saved[64];
    // The 64 bytes have to hold the path, .DAB and the closing zero; a path that does not fit is
    // refused by returning false.
    EXPECT_FALSE(maker::force_dab_extension(deep.c_str(), saved));
}

TEST_F(PuzzleScreen, SavesExactly16377BytesOverALongerFile) {
    // The old file is longer than a save, so a save that overwrote without truncating would leave
    // 20,000 bytes.
    write_bytes(folder / "PARTY.DAB", std::vector<std::uint8_t>(20000, 0xEE));
    // The whole buffer is filled, beyond the 16377 bytes that belong in the file, so the source
    // does not run out where the save should stop.
    for (std::size_t i = 0; i < maker::picture_buffer_size; ++i)
        maker::picture_buffer[i] = image_byte(i);
    bool saved = false;
    machine_with_drive->run([&] { saved = maker::save_picture_file("C:\\PARTY.DAB"); });
    ASSERT_TRUE(saved);
    const std::vector<std::uint8_t> bytes = read_bytes(folder / "PARTY.DAB");
    ASSERT_EQ(bytes.size(), 16377u);
    EXPECT_EQ(std::memcmp(bytes.data(), maker::picture_buffer, 16377), 0);
}

TEST(PuzzleScreenSave, AFailedSaveLeavesTheOldFile) {
    const TempFolder temp(folder_prefix);
    const fs::path& folder = temp.path();
    // Written straight into the host folder, which the machine's write protection does not affect.
    write_bytes(folder / "OLD.DAB", std::vector<std::uint8_t>(300, 0xEE));
    pc::MachineConfig config;
    config.drives = {{'C', folder.string(), true}}; // write-protected
    {
        host::ScriptedMachine machine("", config);
        // Starts as true so that the check below needs save_picture_file to have returned false.
        bool saved = true;
        machine.run([&] { saved = maker::save_picture_file("C:\\OLD.DAB"); });
        EXPECT_FALSE(saved);
    }
    // Read back after the inner block has ended the machine, so the comparison sees what remains
    // once it has shut down.
    EXPECT_EQ(read_bytes(folder / "OLD.DAB"), std::vector<std::uint8_t>(300, 0xEE));
}

} // namespace
