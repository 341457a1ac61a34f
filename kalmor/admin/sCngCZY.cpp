/*
 * Runs the shared change-of-operator dialog on the same ServerOperators object as fSysUser.
 */
#include "sCngCZY.h"

#include "fSysUser.h"

namespace tv::kalmor {

sCngCZY::sCngCZY(QWidget* parent) : ChangeOperatorDialog(ServerOperators::instance(), parent) {}

} // namespace tv::kalmor
