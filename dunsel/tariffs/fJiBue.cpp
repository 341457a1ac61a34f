#include "fJiBue.h"

#include "AppError.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "LayoutMakers.h"
#include "MainFrame.h"
#include "Money.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "TariffEditors.h"
#include "TypedAmount.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace tv::dunsel {

using namespace layout;

namespace {
// The monthly rent, the sum of the five monthly items.
const QString kRent = QStringLiteral("月租合计");
// What the data file says when a level still has subscribers (its trigger's text).
const QString kInUse = QStringLiteral("已有用户使用");
} // namespace

Money monthlyRent(const QStringList& items) {
    // A box that holds no amount (yet) counts as 0; saving refuses it.
    Money sum;
    for (const QString& t : items)
        if (const TypedAmount a = readAmount(t); a.ok())
            sum += a.value;
    return sum;
}

fJiBue* fJiBue::instance(bool create) {
    return tariffs::oneEditor<fJiBue>(create);
}

fJiBue::fJiBue(QWidget* parent)
    : ChargeLevelWindow(
          {.table = QStringLiteral("收费级别"),
           .nameField = QStringLiteral("级别名称"),
           .dateField = QStringLiteral("执行日期"),
           .title = QStringLiteral("用户类型级别(用户月租设置)"),
           .closeCaption = QStringLiteral("关闭 &L"),
           .notOpen = QStringLiteral("收费级别没有打开"),
           .boxes = {{kRent, "txtStand", QStringLiteral("月租合计:"), 0, 1, BoxKind::Derived},
                     {QStringLiteral("初装费"), "txtCZF", QStringLiteral("初 装 费:"), 1, 0},
                     {QStringLiteral("有线收视费"), "txtSSF", QStringLiteral("基本收视费:"), 1, 1},
                     {QStringLiteral("宽带月租(个人)"), "txtJMT", QStringLiteral("宽带月租\n  (个人)"), 2, 0},
                     {QStringLiteral("宽带月租(集体)"), "txtTWT", QStringLiteral("宽带月租\n  (集体)"), 2, 1},
                     {QStringLiteral("图文台月租"), "txtGWF", QStringLiteral("图文台月租:"), 3, 0},
                     {QStringLiteral("信息台月租"), "txtQT", QStringLiteral("信息台月租:"), 3, 1}},
           .dateRow = 5,
           .dateColumn = 0,
           .widthTwips = 8250,
           .heightTwips = 5775,
           .unchosenDateBecomesNewYear = false,
           .loadsBrowsing = false,
           .promptsEachEntry = true,
           .db = [] { return Shared::cnn.get(); },
           // Read afresh at each load, so what other copies saved shows up.
           .rows = []() -> RecordSet* {
               if (!DesktopShared::rsLevels || !Shared::cnn)
                   return nullptr;
               DesktopShared::rsLevels->requery();
               return DesktopShared::rsLevels.get();
           },
           .openForms = [](int delta) { Shared::iOpenForms += delta; },
           .writeLog = [](const QString& action, bool done) { WriteLog(action, done); },
           .builderOwner = [this]() -> QWidget* {
               if (MainFrame* main = MainFrame::instance())
                   return main;
               return this;
           }},
          parent) {
    txtStand = box("txtStand");
    txtCZF = box("txtCZF");
    txtSSF = box("txtSSF");
    txtJMT = box("txtJMT");
    txtTWT = box("txtTWT");
    txtGWF = box("txtGWF");
    txtQT = box("txtQT");

    QLabel* note = noteLabel(
        QString(), QStringLiteral("    说明:用户级别 中扣除月租合计的金额。如果余额不足则为欠费，系统显示用户当前余额为负数。"
                                  "如果不设滞纳金和优惠额，则这两项设为0即可。"));
    line(new QHBoxLayout(this), {{line(new QVBoxLayout, {note, {Frame1, 1}, dtaJiBue}), 1},
                                 buttonColumn({cmdNew, cmdCancel, cmdEdit, cmdDelet, cmdClose})});

    // The rent is always the sum of the five monthly items, whatever changed them.
    for (QLineEdit* b : {txtSSF, txtJMT, txtTWT, txtGWF, txtQT})
        connect(b, &QLineEdit::textChanged, this, &fJiBue::sumMonthly);

    Form_Load();
}

QStringList fJiBue::monthlyItems() const {
    return {txtSSF->text(), txtJMT->text(), txtTWT->text(), txtGWF->text(), txtQT->text()};
}

void fJiBue::sumMonthly() {
    txtStand->setText(monthlyRent(monthlyItems()).toGeneralString());
}

// The rent from its five items, not from what the grey box shows.
void fJiBue::writeDerived(RecordSet& r) {
    r.setValue(kRent, monthlyRent(monthlyItems()).toSql());
}

void fJiBue::ShowPosition() {
    try {
        RecordSet* r = recordset();
        if (r && r->hasCurrent())
            dtaCaption->setText(QStringLiteral("共:") + QString::number(r->recordCount()) +
                                QStringLiteral(" 第: ") + QString::number(r->absolutePosition() + 1));
    } catch (...) { // the position caption only, counted in the list already read
    }
}

bool fJiBue::explainDeletionFailure(const AppError& e, const QString& name) {
    if (!e.description().contains(kInUse))
        return false;
    // Said plainly, with the level's name: the subscribers must get another level first.
    msgBox(QStringLiteral("不能删除收费级别'") + name + QStringLiteral("'：") + e.description() +
               QStringLiteral("\n请先把该级别的用户改为其他级别，再删除该级别。"),
           Buttons::OK, Icon::Exclamation);
    return true;
}

} // namespace tv::dunsel
