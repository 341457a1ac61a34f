/*
 * Hands the shared printing and list code this edition's layouts and coded-field words.
 */
#include "ServerEdition.h"

#include "ListTable.h"
#include "ServerLayouts.h"
#include "ServerShared.h"

namespace tv::kalmor {

void installServerEdition() {
    basPrintTv::setLayouts(kalmor::serverLayouts());
    setEditionWords(ServerShared::listWords());
}

} // namespace tv::kalmor
