#pragma once
// The server edition's operators window: the shared window with the server's eight rights boxes
// (kept as named members) and every right, 安全控制 included, for a new operator.

#include "OperatorsWindow.h"

namespace tv::kalmor {

// The server edition's rights and messages for the shared operator windows.
class ServerOperators : public OperatorEdition {
public:
    static const ServerOperators& instance();
    QStringList newOperatorRights() const override;
    void showOperatorGone(const QString& name) const override;
};

class fSysUser : public OperatorsWindow {
    Q_OBJECT
public:
    explicit fSysUser(QWidget* parent = nullptr);

    QCheckBox* cekUser = nullptr;
    QCheckBox* cekSysSetup = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* cekPrint = nullptr;
    QCheckBox* cekMoenyView = nullptr;
    QCheckBox* cheUpdateShuju = nullptr;
    QCheckBox* cekMonthMoney = nullptr;
    QCheckBox* cekZiLiaoLuRu = nullptr;
};

} // namespace tv::kalmor
