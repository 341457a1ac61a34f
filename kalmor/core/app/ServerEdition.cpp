/*
 * Switches the program to the server edition's print layouts and list wording at start-up.
 */
#include "ServerEdition.h"

#include "ListTable.h"
#include "ServerLayouts.h"
#include "ServerShared.h"

namespace tv {

void installServerEdition() {
    basPrintTv::setLayouts(basPrintTv::serverLayouts());
    setEditionWords(ServerShared::listWords());
}

} // namespace tv
