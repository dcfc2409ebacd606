#include "maker/shell/maker_globals.h"

namespace maker {

Globals globals;

} // namespace maker
