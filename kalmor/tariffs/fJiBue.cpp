/*
 * Describes the subscriber-type table to the shared level editor and adds the rule that a type
 * with subscribers is not deleted. The constructor hands the base a table description with hooks
 * into the tariff environment, places the base's widgets and then loads. Deletion passes two
 * gates: refusesDeletion, before the clerk is asked, and removeRow, which counts again at the
 * moment the row goes.
 */
#include "fJiBue.h"

#include "Db.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "TariffEditors.h"
#include "TariffEnv.h"
#include "TariffRules.h"
#include "Transaction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace tv::kalmor {

using namespace tariffs;

namespace {
QLabel* hint(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}
} // namespace

fJiBue* fJiBue::instance(bool create) {
    return oneEditor<fJiBue>(create);
}

// The hooks are lambdas, so the connection, the recordset and the main window are looked up at
// each use and not fixed when the window is made.
fJiBue::fJiBue(QWidget* parent)
    : ChargeLevelWindow(
          {.table = QStringLiteral("用户类型"),
           .nameField = QStringLiteral("类型名称"),
           .dateField = QStringLiteral("执行日期"),
           .title = QStringLiteral("用户类型"),
           .closeCaption = QStringLiteral("关闭 &L"), // Alt+C is 取消's
           .notOpen = QStringLiteral("用户类型没有打开"),
           .boxes = {{QStringLiteral("主机初装费"), "txtZhuJiCZF", QStringLiteral("主机初装费:"), 1, 0},
                     {QStringLiteral("分机初装费"), "txtFenJiCZF", QStringLiteral("分机初装费:"), 1, 1},
                     {QStringLiteral("主机维护费"), "txtZhuJiWHF", QStringLiteral("主机维护费:"), 2, 0},
                     {QStringLiteral("分机维护费"), "txtFenJiWHF", QStringLiteral("分机维护费:"), 2, 1},
                     {QStringLiteral("主机材料费"), "txtZhuJiCLF", QStringLiteral("主机材料费:"), 3, 0},
                     {QStringLiteral("分机材料费"), "txtFenJiCLF", QStringLiteral("分机材料费:"), 3, 1}},
           .dateRow = 0,
           .dateColumn = 1,
           .widthTwips = 9660,
           .heightTwips = 6270,
           .unchosenDateBecomesNewYear = true,
           // As designed: browsing, with the bar's caption empty until the first
           // change of mode.
           .loadsBrowsing = true,
           .promptsEachEntry = false,
           .db = [] { return envDb(); },
           .rows = [] { return envUserTypes(); },
           .openForms = [](int delta) { tariffEnvOpenForms(delta); },
           .writeLog = [](const QString& action, bool done) { envWriteLog(action, done); },
           .builderOwner = [] { return envMainWindow(); }},
          parent) {
    // These members only point at boxes the base has made, so each name must match its entry in
    // the list above.
    txtZhuJiCZF = box("txtZhuJiCZF");
    txtFenJiCZF = box("txtFenJiCZF");
    txtZhuJiWHF = box("txtZhuJiWHF");
    txtFenJiWHF = box("txtFenJiWHF");
    txtZhuJiCLF = box("txtZhuJiCLF");
    txtFenJiCLF = box("txtFenJiCLF");

    auto* heading = new QLabel(QStringLiteral(" 类 型 "), this);
    QFont hf = heading->font();
    hf.setPointSize(16);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: #000080;"));
    frameGrid->addWidget(
        hint(Frame1,
             QStringLiteral("  如果不设滞纳金和优惠额，则这两项设为0即可(按右边的按扭弹出界面后取消)。")),
        5, 0, 1, 5);

    auto* left = new QVBoxLayout;
    left->addWidget(heading);
    left->addWidget(hint(
        this, QStringLiteral("   说明：用户类型级别(可以理解为不同的用户设置不同的月租，或者叫产品类型)")));
    left->addWidget(Frame1);
    left->addWidget(dtaJiBue);
    left->addWidget(hint(
        this, QStringLiteral(
                  "  点击‘新增’按扭可以新增类型，点击状态按扭移动收费类型后可修改或删除当前的收费类型。")));
    // A larger window (maximised) leaves the rows, the navigation bar and the hints at their own
    // height: the room left over stays below them.
    left->addStretch(1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttonColumn({cmdNew, cmdEdit, cmdDelet, cmdCancel, cmdClose}));

    // Comes last, when the box members are set and the widgets have their places in the layout.
    Form_Load();
}

// The refusal of a type that subscribers still have.
void fJiBue::refuseTypeInUse(const QString& name, int users) {
    msgBox(QStringLiteral("还有%1个用户属于类型'%2',不能删除该类型!").arg(users).arg(name), Buttons::OK,
           Icon::Exclamation);
}

// No connection or an empty name counts as 0 users. On an empty table the deletion is therefore
// not refused here, and it is the removal that meets the missing row.
int fJiBue::usersOfType(const QString& name) {
    Db* db = envDb();
    return db && !name.isEmpty() ? subscribersOfType(*db, name) : 0;
}

// Asked only about a type no subscriber has.
bool fJiBue::refusesDeletion(const QString& name) {
    if (int users = usersOfType(name); users > 0) {
        refuseTypeInUse(name, users);
        return true;
    }
    return false;
}

// The caller must have placed r on the row of this name: the count goes by the name, the removal
// by the recordset's current row.
bool fJiBue::removeRow(RecordSet& r, const QString& name) {
    int users = 0;
    {
        // Checked again where the row goes: another desk may have given the type to a
        // subscriber while the question was open.
        std::optional<Transaction> tx;
        if (Db* db = envDb())
            tx.emplace(*db);
        // The count and the removal share one transaction. It is committed only after the row was
        // removed; with users above 0 it ends uncommitted when the block closes.
        users = usersOfType(name);
        if (users == 0) {
            r.remove();
            if (tx)
                tx->commit();
        }
    }
    // Said only after the block has ended the transaction, so none stays open while the message
    // box waits for the clerk.
    if (users > 0) {
        refuseTypeInUse(name, users);
        return false;
    }
    return true;
}

} // namespace tv::kalmor
