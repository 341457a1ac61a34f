/*
 * Constructs the dialog by passing ChangeOperatorDialog the ServerOperators instance and the
 * parent.
 */
#include "sCngCZY.h"

#include "fSysUser.h"

namespace tv {

sCngCZY::sCngCZY(QWidget* parent) : ChangeOperatorDialog(ServerOperators::instance(), parent) {}

} // namespace tv
