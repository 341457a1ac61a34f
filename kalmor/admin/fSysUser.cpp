/*
 * Gives the shared operator windows the server edition's rights and messages through one
 * ServerOperators object, and keeps pointers to the rights boxes, fetched by name once the base
 * window is built.
 */
#include "fSysUser.h"

#include "Dialogs.h"
#include "Routines.h"

namespace tv::kalmor {

const ServerOperators& ServerOperators::instance() {
    // Built on first use and alive until the program ends, so a window can hold the reference for
    // its whole life.
    static const ServerOperators edition;
    return edition;
}

QStringList ServerOperators::newOperatorRights() const {
    return {QStringLiteral("用户管理"), QStringLiteral("系统设置"), QStringLiteral("收费管理"),
            QStringLiteral("打印权限"), QStringLiteral("账务辅助"), QStringLiteral("安全控制"),
            QStringLiteral("月扣余额"), QStringLiteral("资料录入"), QStringLiteral("修改数据")};
}

// The operator's name is ignored: the message is the same whoever was deleted.
void ServerOperators::showOperatorGone(const QString&) const {
    beep();
    msgBox(QStringLiteral("该操作员已被删除!"), Buttons::OK, Icon::Critical);
}

fSysUser::fSysUser(QWidget* parent) : OperatorsWindow(ServerOperators::instance(), parent) {
    cekUser = rightBox(QStringLiteral("cekUser"));
    cekSysSetup = rightBox(QStringLiteral("cekSysSetup"));
    Check1 = rightBox(QStringLiteral("Check1"));
    cekPrint = rightBox(QStringLiteral("cekPrint"));
    cekMoenyView = rightBox(QStringLiteral("cekMoenyView"));
    cheUpdateShuju = rightBox(QStringLiteral("cheUpdateShuju"));
    cekMonthMoney = rightBox(QStringLiteral("cekMonthMoney"));
    cekZiLiaoLuRu = rightBox(QStringLiteral("cekZiLiaoLuRu"));
}

} // namespace tv::kalmor
