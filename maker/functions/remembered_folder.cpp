#include "maker/functions/remembered_folder.h"

#include <cstring>

#include "platform/dos/dos.h"

namespace maker {

void return_to_folder(const char* folder) {
    if (folder[0] == 0)
        return;
    const char letter = folder[0];
    if (letter >= 'A' && letter <= 'Z')
        pc::dos::select_drive(letter - 'A');
    // A folder in a root is only "A:": the drive is all there is to return to.
    if (std::strlen(folder) <= 2)
        return;
    std::uint16_t error = 0;
    pc::dos::change_directory(folder, error);
}

void remember_folder(const char* path, char (&folder)[path_buffer_size]) {
    const char* cut = std::strrchr(path, '\\');
    std::size_t length = cut == nullptr ? std::strlen(path) : std::size_t(cut - path);
    if (length > path_buffer_size - 1)
        length = path_buffer_size - 1;
    std::memcpy(folder, path, length);
    folder[length] = 0;
}

} // namespace maker
