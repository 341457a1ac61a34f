// The engine's tests draw the server edition's forms, installed before any test runs as the
// program installs its own at start-up.

#include "ServerLayouts.h"

namespace {
const bool installed = (tv::basPrintTv::setLayouts(tv::kalmor::serverLayouts()), true);
} // namespace
