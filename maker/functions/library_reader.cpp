#include "maker/functions/library_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "maker/functions/file_list.h"
#include "maker/functions/function_globals.h"
#include "maker/shell/maker_globals.h"
#include "platform/dos/dos.h"

namespace maker {

bool read_library_file(const char* path, std::uint32_t offset, std::uint8_t* buffer,
                       std::uint16_t count, std::uint32_t& file_size) {
    namespace dos = pc::dos;
    std::uint16_t handle = 0, error = 0;
    // Read access is all a library needs, so libraries on write-protected
    // disks or marked read-only load as well.
    if (!dos::open_file(path, dos::OpenMode::read, handle, error))
        return false;
    std::uint32_t position = 0;
    if (dos::seek_file(handle, 0, dos::SeekOrigin::end, position, error))
        file_size = position;
    if (dos::seek_file(handle, std::int32_t(offset), dos::SeekOrigin::start, position, error)) {
        std::uint16_t done = 0;
        dos::read_file(handle, buffer, count, done, error);
    }
    dos::close_file(handle, error);
    return true;
}

void read_library_page_into(std::uint16_t first, bool recount, std::uint8_t* names,
                            std::uint8_t* graphics) {
    std::memset(graphics, 0, page_slots * graphic_bytes);
    std::memset(names, 0, page_slots * name_record_bytes);

    std::uint32_t names_size = 0;
    const bool names_read = read_library_file(names_path, std::uint32_t(first) * name_record_bytes,
                                              names, page_slots * name_record_bytes, names_size);
    if (recount) {
        // A library that cannot be read has no graphics to choose.
        const std::uint32_t count = names_read ? names_size / name_record_bytes : 0;
        graphic_count = std::uint16_t(std::min<std::uint32_t>(count, 0xFFFF));
    }

    std::uint32_t offset = std::uint32_t(first) * graphic_bytes;
    if (pog_format == 1)
        offset += pog_lead_in;
    std::uint32_t data_size = 0;
    read_library_file(data_path, offset, graphics, page_slots * graphic_bytes, data_size);
}

void read_library_page(std::uint16_t first, bool recount) {
    read_library_page_into(first, recount, picture_buffer + page_names_offset,
                           picture_buffer + page_graphics_offset);
}

namespace {

// Where the name file's extension starts (its dot, or the end of the path
// when the name has none), and whether that extension starts with P.
std::size_t extension_start(std::string_view path, bool& pog) {
    const std::string_view name = file_name_part(path);
    const auto dot = name.find('.');
    pog = dot != std::string_view::npos && dot + 1 < name.size() &&
          (name[dot + 1] == 'P' || name[dot + 1] == 'p');
    return dot == std::string_view::npos ? path.size() : path.size() - name.size() + dot;
}

} // namespace

std::size_t paired_data_path_length(const char* names) {
    bool pog = false;
    return extension_start(names, pog) + 4;
}

void pair_data_path() {
    // The extension is the name's own, never a dot in a directory.
    const std::string_view path = names_path;
    bool pog = false;
    const std::size_t stem_end =
        std::min<std::size_t>(extension_start(path, pog), path_buffer_size - 5);
    std::memcpy(data_path, path.data(), stem_end);
    std::memcpy(data_path + stem_end, pog ? ".POG" : ".DAT", 5);
    pog_format = pog ? 1 : 0;
}

} // namespace maker
