#include "player/shell/globals.h"

namespace player {

Globals globals;

} // namespace player
