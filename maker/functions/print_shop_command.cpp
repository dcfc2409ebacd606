// "Load Print Shop Images": choose a library, pair its data file, and go
// straight on to choosing a graphic.
#include <cstring>

#include "maker/functions/file_dialog.h"
#include "maker/functions/function_globals.h"
#include "maker/functions/library_reader.h"
#include "maker/functions/remembered_folder.h"
#include "maker/shell/commands.h"
#include "maker/shell/menu.h"
#include "maker/shell/windows.h"

namespace maker {

namespace {
const char print_shop_title[] = MAKER_COLOUR_1 "    Load Print Shop Images";
const char* const print_shop_patterns[] = {"*.NAM", "*.PNM"};

// A name without an extension pairs with a longer data path; it must fit too.
const char* check_library_path(const char* path) {
    return paired_data_path_length(path) <= path_buffer_size - 1 ? nullptr : "Path too long";
}
} // namespace

void load_print_shop_command() {
    return_to_folder(print_shop_folder);
    const bool chosen = run_file_dialog(FileDialogMode::load, print_shop_title, print_shop_patterns,
                                        chosen_path, check_library_path);
    restore_window_area();
    if (!chosen)
        return;
    remember_folder(chosen_path, print_shop_folder);
    std::memcpy(names_path, chosen_path, sizeof names_path);
    pair_data_path();
    set_menu_field(select_image_item, MenuField::enabled, 1);
    select_image_command();
}

} // namespace maker
