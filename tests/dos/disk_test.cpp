// What the maker's drive probe sees: the BIOS disk type of a unit and the
// boot sector of a mounted drive.
#include "tests/dos/dos_fixture.h"

namespace dos_test {
namespace {

class DosDisks : public DosTest {
  protected:
    DosDisks() {
        pc::MachineConfig config;
        config.drives = {{'A', (base_ / "a").string(), false},
                         {'C', c_.string(), false},
                         {'D', (base_ / "missing").string(), false}};
        fs::create_directories(base_ / "a");
        start(config);
    }
};

TEST_F(DosDisks, OnlyMountedDisketteDrivesAnswer) {
    EXPECT_EQ(dos::bios_disk_type(0), 2); // A: mounted
    EXPECT_EQ(dos::bios_disk_type(1), 0); // B: not
    for (int unit = 2; unit < 8; ++unit)
        EXPECT_EQ(dos::bios_disk_type(unit), 0) << unit; // no third diskette unit
    EXPECT_EQ(dos::bios_disk_type(0x80), 3);             // C: as the first fixed disk
    EXPECT_EQ(dos::bios_disk_type(0x81), 3);
    EXPECT_EQ(dos::bios_disk_type(0x82), 0);
}

TEST_F(DosDisks, SectorZeroIsABootSector) {
    std::uint8_t sector[512];
    std::uint16_t error = 0;
    for (int drive : {0, 2}) {
        std::fill(std::begin(sector), std::end(sector), 0xEE);
        ASSERT_TRUE(dos::absolute_disk_read(drive, 0, sector, error)) << drive;
        EXPECT_EQ(sector[0], 0xEB);
        EXPECT_EQ(sector[11] | sector[12] << 8, 512); // bytes per sector
        EXPECT_EQ(sector[16], 2);                     // FATs
        EXPECT_EQ(sector[21], drive == 0 ? 0xF0 : 0xF8);
        EXPECT_EQ(sector[510], 0x55);
        EXPECT_EQ(sector[511], 0xAA);
    }
    ASSERT_TRUE(dos::absolute_disk_read(0, 1, sector, error));
    EXPECT_EQ(sector[0], 0);
    EXPECT_FALSE(dos::absolute_disk_read(0, 2880, sector, error));
    EXPECT_EQ(error, dos::sector_not_found);
    EXPECT_FALSE(dos::absolute_disk_read(1, 0, sector, error));
    EXPECT_EQ(error, dos::invalid_drive);
    EXPECT_FALSE(dos::absolute_disk_read(3, 0, sector, error)); // its folder is not there
    EXPECT_EQ(error, dos::drive_not_ready);
    EXPECT_FALSE(dos::absolute_disk_read(-1, 0, sector, error));
    EXPECT_FALSE(dos::absolute_disk_read(26, 0, sector, error));
}

} // namespace
} // namespace dos_test
