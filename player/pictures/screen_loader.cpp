/*
 * Loads a screen picture through DOS file calls into zeroed memory, unpacks it if its name calls
 * for that, and only then touches the display. load_screen_picture closes the file before it looks
 * at the read result and returns on a DOS error, so a failed load draws nothing. On EGA and VGA a
 * raw picture's palette registers are set from the same bytes that are then copied to the screen
 * memory.
 */
#include "player/pictures/screen_loader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

#include "picture/screen_formats.h"
#include "platform/dos/dos.h"
#include "platform/pc.h"

namespace player {

using namespace picture;

namespace {

constexpr int hercules_adapter = 7;

// Reads until `count` bytes are in or the file ends.
bool read_fully(std::uint16_t handle, std::uint8_t* buffer, std::size_t count, std::size_t& got,
                std::uint16_t& error) {
    got = 0;
    while (got < count) {
        std::uint16_t done = 0;
        // The count of one read is 16 bits wide, so long requests are split: 40000 bytes are asked
        // for as 32768 and then 7232.
        const auto ask = static_cast<std::uint16_t>(std::min<std::size_t>(count - got, 0x8000));
        if (!pc::dos::read_file(handle, buffer + got, ask, done, error))
            return false;
        // A read of 0 bytes means the end of the file, not an error: `got` stays below `count` and
        // the result is still true.
        if (done == 0)
            break;
        got += done;
    }
    return true;
}

// Reads the header test and up to the player's limit of data bytes.
bool read_picture_data(std::uint16_t handle, std::uint8_t* data, std::size_t& got,
                       std::uint16_t& error) {
    std::uint8_t head[image_header_size] = {};
    std::size_t head_got = 0;
    if (!read_fully(handle, head, image_header_size, head_got, error))
        return false;
    // With a header the file already stands at the picture data. Without one the bytes just read
    // belong to the picture, so reading starts again at 0.
    if (!has_image_header(std::span<const std::uint8_t>(head, head_got))) {
        std::uint32_t position = 0;
        if (!pc::dos::seek_file(handle, 0, pc::dos::SeekOrigin::start, position, error)) {
            return false;
        }
    }
    return read_fully(handle, data, player_data_limit, got, error);
}

// A null screen segment draws nothing, and the load still counts as successful.
void show_on_screen(std::span<const std::uint8_t> image, int detected_adapter) {
    std::size_t size = 0;
    if (detected_adapter == hercules_adapter) {
        std::uint8_t* page = pc::screen_segment(0xB000, &size);
        if (page != nullptr)
            convert_for_hercules(image, std::span<std::uint8_t>(page, size));
        return;
    }
    std::uint8_t* screen = pc::screen_segment(0xB800, &size);
    if (screen != nullptr)
        std::memcpy(screen, image.data(), std::min(size, image.size()));
}

} // namespace

void set_palette_registers(std::uint8_t value0, std::uint8_t value1, std::uint8_t value2,
                           std::uint8_t value3) {
    pc::bios_set_palette_register(0, value0);
    pc::bios_set_palette_register(1, value1);
    pc::bios_set_palette_register(2, value2);
    pc::bios_set_palette_register(3, value3);
}

void set_palette_registers(const ScreenPalette& values) {
    set_palette_registers(values[0], values[1], values[2], values[3]);
}

std::uint16_t load_screen_picture(std::string_view name, int detected_adapter, bool ega_or_vga) {
    std::uint16_t handle = 0;
    std::uint16_t error = 0;
    if (!pc::dos::open_file(name, pc::dos::OpenMode::read, handle, error))
        return error;

    auto data = std::make_unique<std::uint8_t[]>(screen_image_size); // zeroed: colour 0
    std::size_t got = 0;
    const bool read_ok = read_picture_data(handle, data.get(), got, error);
    // Kept apart from `error`, so that closing after a failed read cannot replace the read's own
    // error number.
    std::uint16_t close_error = 0;
    const bool close_ok = pc::dos::close_file(handle, close_error);
    if (!read_ok)
        return error;
    if (!close_ok)
        return close_error;

    std::span<const std::uint8_t> image(data.get(), screen_image_size);
    std::unique_ptr<std::uint8_t[]> unpacked;
    if (is_packed_name(name)) {
        unpacked = std::make_unique<std::uint8_t[]>(screen_image_size);
        // Only the `got` bytes go in; the zeros behind a short file are not packed data.
        unpack_screen(std::span<const std::uint8_t>(data.get(), got),
                      std::span<std::uint8_t>(unpacked.get(), screen_image_size));
        image = std::span<const std::uint8_t>(unpacked.get(), screen_image_size);
    } else if (ega_or_vga) {
        set_palette_registers(effective_palette(image, player_substitute_palette));
    }
    show_on_screen(image, detected_adapter);
    return 0;
}

} // namespace player
