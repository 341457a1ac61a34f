/*
 * Gives the shared operator windows their desktop behaviour: both constructors pass one edition
 * object to their base class, which can ask it for a new operator's rights and for the
 * deleted-operator message.
 */
#include "DesktopOperators.h"

#include "Dialogs.h"

namespace tv::dunsel {

const DesktopOperators& DesktopOperators::instance() {
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid.
    static const DesktopOperators edition;
    return edition;
}

QStringList DesktopOperators::newOperatorRights() const {
    return {};
}

void DesktopOperators::showOperatorGone(const QString& name) const {
    msgBox(QStringLiteral("操作员 '") + name + QStringLiteral("'已被删除!"), Buttons::OK, Icon::None);
}

fSysUser::fSysUser(QWidget* parent) : OperatorsWindow(DesktopOperators::instance(), parent) {}

sCngCZY::sCngCZY(QWidget* parent) : ChangeOperatorDialog(DesktopOperators::instance(), parent) {}

} // namespace tv::dunsel
