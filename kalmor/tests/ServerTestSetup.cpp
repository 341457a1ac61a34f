// Every test program of the server edition runs with the edition's layouts and list words, as
// the program does from its start.

#include "ServerEdition.h"

namespace {
const bool installed = (tv::kalmor::installServerEdition(), true);
} // namespace
