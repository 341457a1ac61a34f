/*
 * Describes the desktop's menu bar as a table, connects its commands to handlers and runs those
 * handlers. The menu names are the keys that tie everything together: the table, the extra texts,
 * the registered commands and the list definitions must spell them alike. Handlers that query or
 * change the data reach it through dataFile() inside a try block, so a closed file ends in the
 * error box like any other failure. The switch from initial entry to normal use is stored in the
 * System table first and only then shown in the menus and in DesktopShared::bStar.
 */
#include "fMain.h"

#include "AppError.h"
#include "DesktopLists.h"
#include "Clock.h"
#include "Db.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "ListFill.h"
#include "Routines.h"
#include "Shared.h"
#include "Transaction.h"
#include "fPView.h"
#include "WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QSqlQuery>

namespace tv::dunsel {

namespace {

// Turns a closed data file into an AppError instead of a null dereference. Call it afresh in each
// handler and keep no reference between commands, because the connection can be closed and
// reopened in the meantime.
Db& dataFile() {
    if (!Shared::cnn)
        throw AppError(ErrNo::Generic, QStringLiteral("数据文件未打开"));
    return *Shared::cnn;
}

const QString kRegister = QStringLiteral("用户资料");
const QString kBalance = QStringLiteral("当前余额");

using M = MenuLine;

const QList<MenuLine>& menuBarLines() {
    // The order of the lines is the structure: items belong to the menu opened above them, and a
    // SubMenu runs until its EndSubMenu. The list is static because a reference to it is returned.
    static const QList<MenuLine> lines = {
        {M::Menu, "mnuSystem", "系统(&S)"},
        {M::Item, "mnuCopyFile", "数据备份 &C"},
        {M::Separator},
        {M::Item, "mnuChangId", "更换口令"},
        {M::Item, "mnuCZY", "操作员 &U"},
        {M::Item, "mnuChangeCZY", "更换操作员 &R"},
        {M::Separator},
        {M::Item, "mnuSysOption", "系统设置 &O"},
        {M::Item, "mnuPrintSetup", "打印设置 &S"},
        {M::Separator},
        {M::SubMenu, "mnuLog", "上机日志 &L"},
        {M::Item, "mnuLogView", "查看 &V"},
        {M::Item, "mnuDelet", "删除 &D"},
        {M::EndSubMenu},
        {M::Separator},
        {M::Item, "mnuExit", "退出系统 &E"},

        {M::Menu, "mnuZiLiao", "资料(&Z)"},
        {M::Item, "mnuAZRY", "安装人员 &A"},
        {M::Item, "mnuQiYi", "用户区域 &Q"},
        {M::Separator},
        {M::Item, "mnuJiBue", "用户类型(产品类型,月租设定) &J"},
        {M::Item, "mnuLeiXing", "业务费用(一次性收费,如迁移费) &X"},

        {M::BarItem, "mnuStar", "启用(&Y)"},

        {M::Menu, "mnuUser", "用户(&U)"},
        {M::Item, "mnuNewUser", "开户(登记用户) &N", Qt::Key_F2},
        {M::Item, "mnuPaiGongDan", "派工(开户,报停,迁移,转户)", Qt::Key_F3},
        {M::Item, "mnuViewUser", "所有用户业务 &V"},
        {M::Separator},
        {M::Item, "mnuNoStop", "计费用户(未报停) &J"},
        {M::Item, "mnuStopCalc", "未计费用户(报停) &S"},
        {M::Item, "mnuQueryUser", "用户查询 &Q"},
        {M::Separator},
        {M::Item, "mnuUserY", "已交费用户(余额>0) &A"},
        {M::Item, "mnuUserW", "未交费用户(余额=0) &W"},
        {M::Item, "mnuUserT", "欠费用户(余额<0) &T"},

        {M::Menu, "mnuSF", "收费(&P)"},
        {M::Item, "mnuSFLR", "收费录入(收月租费,业务费) &P", Qt::Key_F4},
        {M::Separator},
        {M::Item, "mnuViewSF", "查看每日收费记录 &V", Qt::Key_F8},
        {M::Item, "mnuJieZhang", "统计收费记录 &J", Qt::Key_F11},

        {M::Menu, "mnuTools", "工具(&T)"},
        {M::Item, "mnuUserFind", "自定义查询 &F", Qt::Key_F9},
        {M::Separator},
        {M::Item, "mnuCompar", "压缩数据"},
        {M::Item, "mnuToolsSame", "检查重复数据 &S"},
        {M::Item, "mnuToolsFanWei", "检索字段范围 &W"},
        {M::Item, "mnuUserTongJI", "用户统计 &R"},

        {M::Menu, "mnuView", "查看(&V)"},
        {M::Item, "mnuToolbar", "工具栏 &T", 0, M::Checked},
        {M::Item, "mnuStatus", "状态栏 &S", 0, M::Checked},

        {M::WindowMenu},

        {M::Menu, "mnuHelp", "帮助(&H)"},
        {M::Item, "mnuTopic", "主题 &T"},
        {M::Item, "mnuHlpSerch", "搜索 &S"},
        {M::Separator},
        {M::Item, "mnuAbout", "关于有线电视收费系统 &A"},
    };
    return lines;
}

// The first field of each line repeats a name from menuBarLines, so a name changed there has to be
// changed here as well.
QList<MenuExtra> menuExtraLines() {
    return {
        {QStringLiteral("mnuCopyFile"), QStringLiteral("将数据备份起来，以防范数据万一丢掉后可以恢复"), QStringLiteral("备份")},
        {QStringLiteral("mnuChangId"), QStringLiteral("设置各操作人员的登录密码及登录密码修改"), QString()},
        {QStringLiteral("mnuCZY"), QStringLiteral("设定操作人员对本系统的操作权限"), QStringLiteral("权限")},
        {QStringLiteral("mnuSysOption"), QStringLiteral("设置系统运行参数"), QStringLiteral("设置")},
        {QStringLiteral("mnuExit"), QString(), QStringLiteral("退出")},
        {QStringLiteral("mnuQiYi"), QStringLiteral("对不同的用户群实行分区以方便管理"), QStringLiteral("区域")},
        {QStringLiteral("mnuJiBue"), QStringLiteral(" 对不同级别的电视用户执行不同的月租费收费标准"), QString()},
        {QStringLiteral("mnuLeiXing"), QStringLiteral(" 设置开户、报停、迁移等各项业务的收费标准"), QStringLiteral("类型")},
        {QStringLiteral("mnuNewUser"), QStringLiteral("电视用户入网开户并设置电视资料,缴交初装费"), QStringLiteral("开户")},
        {QStringLiteral("mnuUserY"), QString(), QStringLiteral("已交")},
        {QStringLiteral("mnuPaiGongDan"), QString(), QStringLiteral("派工")},
        {QStringLiteral("mnuSFLR"), QString(), QStringLiteral("缴费")},
        {QStringLiteral("mnuViewSF"), QString(), QStringLiteral("记录")},
        {QStringLiteral("mnuUserFind"), QString(), QStringLiteral("查看")},
        {QStringLiteral("mnuJieZhang"), QString(), QStringLiteral("统计")},
        {QStringLiteral("mnuTopic"), QString(), QStringLiteral("帮助")},
    };
}

} // namespace

fMain::fMain(QWidget* parent)
    : MainWindowOf(menuBarLines(), menuExtraLines(), {"备份", "备份系统数据", "mnuCopyFile"}, parent) {
    // These look-ups need the menus the base constructor has built, and must come before
    // showStarMenus, which dereferences mnuStar.
    mnuStar = action(QStringLiteral("mnuStar"));
    mnuView = menu(QStringLiteral("mnuView"));

    registerCommand(QStringLiteral("mnuStar"), [this] { mnuStar_Click(); });
    registerCommand(QStringLiteral("mnuChangeCZY"), [this] { mnuChangeCZY_Click(); });
    registerCommand(QStringLiteral("mnuCopyFile"), [this] { mnuCopyFile_Click(); });
    registerCommand(QStringLiteral("mnuToolsSame"), [this] { mnuToolsSame_Click(); });
    registerCommand(QStringLiteral("mnuUserTongJI"), [this] { mnuUserTongJI_Click(); });
    for (const char* item : {"mnuNoStop", "mnuStopCalc", "mnuUserY", "mnuUserW", "mnuUserT"}) {
        const QString name = QString::fromLatin1(item);
        // The name is captured by value because the handler runs long after this loop has ended;
        // showList compares it with its own table.
        registerCommand(name, [this, name] { showList(name); });
    }
    // Until the System row has been read the system counts as being in its initial-entry phase.
    showStarMenus(false);
}

bool fMain::mayOpenOperators() {
    if (CurrentOperator::isAdmin())
        return true;
    msgBox(QStringLiteral("只有管理员才能为操作员授权!"), Buttons::OK, Icon::Exclamation);
    return false;
}

// The two states exclude each other: true hides 启用 and shows 用户 and 收费, false does the reverse.
// The menus are switched through menuAction(), since that action is their entry in the menu bar.
void fMain::showStarMenus(bool star) {
    mnuStar->setVisible(!star);
    mnuUser->menuAction()->setVisible(star);
    mnuSF->menuAction()->setVisible(star);
}

// Nothing changes until the right has been checked and the clerk has answered Yes. If the update
// fails, the handler returns early and both the menus and bStar keep the initial-entry state.
void fMain::mnuStar_Click() {
    if (!CheckRight(QStringLiteral("系统设置")))
        return;
    if (msgBox(QStringLiteral("真的录入完所有用户的初始资料了吗？"), Buttons::YesNo, Icon::Question, QString(), 1) !=
        Answer::Yes)
        return;
    try {
        Db& db = dataFile();
        Transaction tx(db);
        // There is no WHERE, so Star is set in every row of System. The value goes through
        // bindBool of this connection rather than being written into the SQL text.
        db.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(qid(QStringLiteral("System")), qid(QStringLiteral("Star"))),
                   {db.bindBool(true)});
        tx.commit();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // the shared copy of the System row only: 启用 is stored, and the start-up reads the row afresh
    skipOnFailure([] {
        if (Shared::rsSystem)
            Shared::rsSystem->requery();
    });
    // Reached only after the commit. A failed requery above does not stop it, because the stored
    // switch is already valid.
    showStarMenus(true);
    DesktopShared::bStar = true;
}

void fMain::mnuChangeCZY_Click() {
    bool childOpen = false;
    // Looks at visible subwindows only: one that is merely hidden does not block the change. The
    // counter iOpenForms is tested as well, and either of the two is enough to refuse.
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        childOpen = childOpen || w->isVisible();
    if (Shared::iOpenForms != 0 || childOpen) {
        msgBox(QStringLiteral("必须关闭所有窗口才能更换操作员!"), Buttons::OK, Icon::Exclamation);
        return;
    }
    if (auto& window = changeOperatorWindow())
        window(this);
}

void fMain::mnuCopyFile_Click() {
    if (!CheckRight(QStringLiteral("系统设置")))
        return;
    // The flag must be set before the window is called, since it decides whether that window backs
    // up or restores.
    DesktopShared::bBackup = true;
    if (auto& window = maintenanceWindows().backup)
        window(this);
}

void fMain::mnuToolsSame_Click() {
    const QString program = QDir(programFolder()).filePath(kDuplicateChecker);
    try {
        // The file is checked before the start so that a missing or non-executable program gets
        // its own message; the second error covers a start that fails although the file is there.
        // A successful start says nothing about how the checker itself ends.
        const QFileInfo info(program);
        if (!info.exists() || !info.isExecutable())
            throw AppError(53, QStringLiteral("找不到检查重复数据的程序“%1”。").arg(QDir::toNativeSeparators(program)));
        // A program of its own: nothing is handed over and the main window does not wait for it.
        if (!QProcess::startDetached(program, {}, programFolder()))
            throw AppError(ErrNo::Generic,
                           QStringLiteral("不能启动检查重复数据的程序“%1”。").arg(QDir::toNativeSeparators(program)));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Finds the line for the menu name, builds its query and shows the result; a name not in the table
// does nothing. For mnuUserT the query selects the rows of 用户资料 whose 当前余额 is < ?, with zero
// bound, so a balance of -5 is listed and one of 0 is not.
void fMain::showList(const QString& item) {
    struct L {
        const char* item;
        const char* condition;
        bool billing; // a condition on 计费状态, else one on the balance
        // Used only when billing is true, as the state to compare with; the balance lists ignore
        // it and compare with zero.
        bool value;
        const char* title;
        bool totals;
    };
    static const L lists[] = {
        {"mnuNoStop", "%1 = ?", true, true, "未报停用户资料", true},
        {"mnuStopCalc", "%1 = ?", true, false, "报停用户资料", true},
        {"mnuUserY", "%1 > ?", false, false, "已交费用户", false},
        {"mnuUserW", "%1 = ?", false, false, "未交费用户", false},
        {"mnuUserT", "%1 < ?", false, false, "欠费用户", false},
    };
    for (const L& l : lists) {
        if (item != QLatin1String(l.item))
            continue;
        const QString title = QString::fromUtf8(l.title);
        QString sql;
        QVariantList binds;
        Db* db = nullptr;
        try {
            db = &dataFile();
            const QString column = l.billing ? QStringLiteral("计费状态") : kBalance;
            // The table name is filled in before the condition is appended, because both parts use
            // %1. Joined first, a single arg() would put the table name in the column's place too.
            sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(qid(kRegister)) +
                  QString::fromLatin1(l.condition).arg(qid(column));
            binds = {l.billing ? db->bindBool(l.value) : Db::bindMoney(Money())};
        } catch (const std::exception& e) {
            ShowError(e);
            return;
        }
        // The values in binds must match the placeholders of sql: each condition in the table has
        // exactly one question mark, so exactly one value is bound.
        ShowQueryResult(*db, sql, title, binds);
        // The totals go under the list just shown (not under an older one after a failure).
        if (l.totals && fPView::exists()) {
            fPView& v = fPView::instance();
            if (v.title() == title && v.isVisible())
                // the totals line is summed from the list's own cells; the list itself is whole
                skipOnFailure([&] { v.TongJi(); });
        }
        return;
    }
}

QString userStatisticsText(const SubscriberTotals& t) {
    // Accepts the debt sum with either sign and works with its size. With positiveSum 120 and
    // negativeSum -45.5, negative becomes 45.5 and the overall balance 120 - 45.5 = 74.5; passing
    // +45.5 gives the same text.
    const Money negative = t.negativeSum < Money() ? -t.negativeSum : t.negativeSum;
    const QString n = QStringLiteral("\n");
    return QStringLiteral("登记用户数:") + QString::number(t.all) + QStringLiteral("户;") + n +
           QStringLiteral("未交费用户:") + QString::number(t.zero) + QStringLiteral("户") + n +
           QStringLiteral("已交费用户:") + QString::number(t.positive) + QStringLiteral("户") + n +
           QStringLiteral("欠费用户数:") + QString::number(t.negative) + QStringLiteral("户") + n + n +
           QStringLiteral("用户当前余额合计:") + (t.positiveSum - negative).toGeneralString() + QStringLiteral("元;") + n +
           QStringLiteral("已交用户余额合计:") + t.positiveSum.toGeneralString() + QStringLiteral("元;") + n +
           QStringLiteral("欠费金额合计:    ") + negative.toGeneralString() + QStringLiteral("元.");
}

void fMain::mnuUserTongJI_Click() {
    // All figures or none: a figure that cannot be read is not shown as 0 beside the others.
    SubscriberTotals t;
    try {
        // Lives in the try block only, so it is destroyed before either the error box or the
        // result is shown.
        WaitCursor wait;
        Db& db = dataFile();
        const QString from = QStringLiteral("FROM %1").arg(qid(kRegister));
        const QString balance = qid(kBalance);
        // Counts every row, including those without a balance. A null balance satisfies none of
        // the comparisons =, > and < below, so the three groups can add up to less than this
        // figure.
        t.all = db.scalar(QStringLiteral("SELECT count(*) ") + from).toLongLong();
        t.zero = db.scalar(QStringLiteral("SELECT count(*) %1 WHERE %2 = ?").arg(from, balance),
                           {Db::bindMoney(Money())})
                     .toLongLong();
        // The sums are added exactly, amount by amount.
        auto sumOf = [&](const char* op, qint64& count, Money& sum) {
            // The three texts are put in by one arg() call, which fills both places of %2 with the
            // balance column. Count and sum come from the same rows, so they always agree with
            // each other. For balances 30, 0, -10 and -2.5, the ">" call gives 1 and 30, the "<"
            // call 2 and -12.5. Both results are added to what the caller passes in, so they must
            // start at zero.
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT %2 %1 WHERE %2 %3 ?").arg(from, balance, QString::fromLatin1(op)),
                {Db::bindMoney(Money())});
            while (q.next()) {
                ++count;
                sum += Db::readMoney(q.value(0));
            }
        };
        sumOf(">", t.positive, t.positiveSum);
        sumOf("<", t.negative, t.negativeSum);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // Reached only when all queries succeeded. The debt sum is still negative here;
    // userStatisticsText turns it into an amount owed.
    msgBox(userStatisticsText(t), Buttons::OK, Icon::Information);
}

} // namespace tv::dunsel
