// Every test program of the desktop edition runs with the edition's settings folder, layouts and
// list words, as the program does from its start.

#include "DesktopShared.h"

namespace {
const bool installed = (tv::dunsel::installDesktopEdition(), true);
} // namespace
