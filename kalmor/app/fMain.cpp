/*
 * Describes the menu bar as two tables and builds the shared main window from them. The first
 * table sets order, captions, shortcuts and starting states; the second adds further texts to some
 * of the items, matched by name. The constructor passes both to the base class, then looks up the
 * one item this class keeps and ties the export button to the active list.
 */
#include "fMain.h"

#include <QAction>

namespace tv::kalmor {

namespace {

using M = MenuLine;

// The list is flat and its order is the layout. A Menu line opens a top-level menu that takes the
// lines after it, and SubMenu to EndSubMenu encloses a nested one: 查看 and 删除 land under 上机日志,
// while 退出系统 is back in 系统. The number after a caption is the shortcut key, with 0 for none where
// a state has to follow it. WindowMenu holds the place of 窗口, between 工具 and 帮助.
const QList<MenuLine>& menuBarLines() {
    // Static because a reference is returned: the list has to outlive the call.
    static const QList<MenuLine> lines = {
        {M::Menu, "mnuSystem", "系统(&S)"},
        {M::Item, "mnuDataIn", "导入原用户资料(&I)", 0, M::Disabled},
        {M::Separator},
        {M::Item, "mnuCZY", "操作员(&U)"},
        {M::Separator},
        {M::Item, "mnuChangId", "更换口令"},
        {M::Item, "mnuChangeCZY", "更换操作员 (&R)"},
        {M::Separator},
        {M::Item, "mnuSysOption", "系统设置 (&O)"},
        {M::Item, "mnuPrintSetup", "打印设置 (&S)"},
        {M::Separator},
        {M::SubMenu, "mnuLog", "上机日志 (&L)"},
        {M::Item, "mnuLogView", "查看 (&V)"},
        {M::Item, "mnuDelet", "删除 (&D)"},
        {M::EndSubMenu},
        {M::Separator},
        {M::Item, "mnuExit", "退出系统 (&E)"},

        {M::Menu, "mnuZiLiao", "资料(&Z)"},
        {M::Item, "mnuAZRY", "安装人员 (&A)"},
        {M::Item, "mnuQiYi", "用户区域 (&Q)"},
        {M::Separator},
        {M::Item, "mnuJiBue", "类型与月租(&J)"},
        {M::Item, "mnuLeiXing", "业务费用  (&X)"},

        {M::Menu, "mnuUser", "用户(&U)"},
        {M::Item, "mnuNewUser", "开户(登记用户) (&N)", Qt::Key_F2},
        {M::Item, "mnuPaiGongDan", "派工(开户,报停,迁移,转户)", Qt::Key_F3},
        {M::Item, "mnuViewUser", "所有用户业务 (&V)"},
        {M::Separator},
        {M::Item, "mnuNoStop", "未报停用户 (&J)"},
        {M::Item, "mnuStopCalc", "报停用户 (&S)"},
        {M::Item, "mnuQueryUser", "用户查询 (&Q)"},
        {M::Separator},
        {M::Item, "mnuUserY", "已交费用户(&A)"},
        {M::Item, "mnuUserW", "到期用户(&W)"},
        {M::Item, "mnuUserT", "欠费用户(&T)"},
        {M::Separator},
        {M::Item, "mnuUserTongJI", "用户统计 (&R)"},

        {M::Menu, "mnuSF", "收费(&P)"},
        {M::Item, "mnuSFLR", "收费录入(收月租费,业务费) (&P)", Qt::Key_F4},
        {M::Separator},
        {M::Item, "mnuViewSF", "查看每日收费记录 (&V)", Qt::Key_F8},
        {M::Item, "mnuJieZhang", "统计收费记录 (&J)", Qt::Key_F11},

        {M::Menu, "mnuTools", "工具(&T)"},
        {M::Item, "mnuPrintDanJu", "打印空白单据(&P)"},
        {M::Item, "mnuToolsFanWei", "检索字段范围 (&W)"},
        {M::Separator},
        {M::Item, "mnuToolbar", "工具栏 (&T)", 0, M::Checked},
        {M::Item, "mnuStatus", "状态栏 (&S)", 0, M::Checked},

        {M::WindowMenu},

        {M::Menu, "mnuHelp", "帮助(&H)"},
        {M::Item, "mnuTopic", "主题 (&T)"},
        {M::Item, "mnuHlpSerch", "搜索 (&S)"},
        {M::Separator},
        {M::Item, "mnuAbout", "关于有线电视收费系统 (&A)"},
    };
    return lines;
}

// The names must be those used in menuBarLines; renaming an item there means renaming its row
// here.
QList<MenuExtra> menuExtraLines() {
    return {
        {QStringLiteral("mnuChangId"), QStringLiteral("设置各操作人员的登录密码及登录密码修改"), QString()},
        {QStringLiteral("mnuCZY"), QStringLiteral("设定操作人员对本系统的操作权限"), QStringLiteral("权限")},
        {QStringLiteral("mnuSysOption"), QStringLiteral("设置系统运行参数"), QStringLiteral("设置"), true},
        {QStringLiteral("mnuExit"), QString(), QStringLiteral("退出")},
        {QStringLiteral("mnuQiYi"), QStringLiteral("对不同的用户群实行分区以方便管理"), QStringLiteral("区域"), true},
        {QStringLiteral("mnuJiBue"), QStringLiteral(" 对不同级别的电视用户执行不同的月租费收费标准"), QString()},
        {QStringLiteral("mnuLeiXing"), QStringLiteral(" 设置开户、报停、迁移等各项业务的收费标准"), QStringLiteral("类型")},
        {QStringLiteral("mnuNewUser"), QStringLiteral("电视用户入网开户并设置电视资料,缴交主机初装费"), QStringLiteral("开户")},
        {QStringLiteral("mnuUserY"), QString(), QStringLiteral("已交")},
        {QStringLiteral("mnuPaiGongDan"), QString(), QStringLiteral("派工")},
        {QStringLiteral("mnuSFLR"), QString(), QStringLiteral("缴费")},
        {QStringLiteral("mnuViewSF"), QString(), QStringLiteral("记录")},
        {QStringLiteral("mnuJieZhang"), QString(), QStringLiteral("统计")},
        {QStringLiteral("mnuTopic"), QString(), QStringLiteral("帮助")},
    };
}

} // namespace

// The tables come from free functions, so they can be used before any member of this window
// exists. The third argument describes the export button, which has no line in the menu table.
fMain::fMain(QWidget* parent)
    : MainWindowOf(menuBarLines(), menuExtraLines(), {"导出", "将列表数据转为其它格式的数据", "tbrExport"},
                 parent) {
    // Items are found by name once the base constructor has built the menus; until this line
    // mnuDataIn is null.
    mnuDataIn = action(QStringLiteral("mnuDataIn"));
    registerCommand(QStringLiteral("tbrExport"), [this] { exportActiveList(); });
}

// Reads the menu item's state at the moment of the click, so enabling or disabling mnuCZY governs
// the toolbar button too and no second flag has to be kept in step.
bool fMain::mayOpenOperators() {
    return mnuCZY->isEnabled();
}

} // namespace tv::kalmor
