#include "DesktopOperators.h"

#include "Dialogs.h"

namespace tv::dunsel {

const DesktopOperators& DesktopOperators::instance() {
    static const DesktopOperators edition;
    return edition;
}

QList<OperatorEdition::Right> DesktopOperators::rights() const {
    // One box for each rights column of the desktop data file's SysUser.
    return {{QStringLiteral("cekUser"), QStringLiteral("用户管理；"), QStringLiteral("用户管理")},
            {QStringLiteral("cekSysSetup"), QStringLiteral("系统设置；"), QStringLiteral("系统设置")},
            {QStringLiteral("Check1"), QStringLiteral("收费管理；"), QStringLiteral("收费管理")},
            {QStringLiteral("cekPrint"), QStringLiteral("打印权限；"), QStringLiteral("打印权限")},
            {QStringLiteral("cekMoenyView"), QStringLiteral("记录查看；"), QStringLiteral("账务辅助")},
            {QStringLiteral("cheUpdateShuju"), QStringLiteral("修改数据；"), QStringLiteral("修改数据")},
            {QStringLiteral("cekMonthMoney"), QStringLiteral("扣除余额；"), QStringLiteral("月扣余额")},
            {QStringLiteral("cekZiLiaoLuRu"), QStringLiteral("资料录入；"), QStringLiteral("资料录入")}};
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
