#pragma once
// The desktop edition's operator windows: the shared operators window, new-operator dialog and
// change of operator with the desktop's rights and messages.

#include "ChangeOperator.h"
#include "OperatorsWindow.h"

namespace tv::dunsel {

// The desktop data file's eight rights in the operators window; a new operator gets the table's
// defaults (no right) until the administrator ticks them; a chosen operator deleted meanwhile is
// named in the change of operator's message.
class DesktopOperators : public OperatorEdition {
public:
    static const DesktopOperators& instance();
    QStringList newOperatorRights() const override;
    void showOperatorGone(const QString& name) const override;
};

class fSysUser : public OperatorsWindow {
    Q_OBJECT
public:
    explicit fSysUser(QWidget* parent = nullptr);
};

class sCngCZY : public ChangeOperatorDialog {
    Q_OBJECT
public:
    explicit sCngCZY(QWidget* parent = nullptr);
};

} // namespace tv::dunsel
