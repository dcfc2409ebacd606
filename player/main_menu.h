// The main menu: title, six items, hints; runs until Exit.
#pragma once

namespace player {

void main_menu();

} // namespace player
