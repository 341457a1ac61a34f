/*
 * Leads the clerk through three steps, ticking tables, ticking fields and choosing statistics,
 * then reads the tables and fills the result window. One dialog is reused: unload hides it and
 * clears loaded_, and ensureLoaded resets it for the next use. cQryDef_ carries the table and
 * statement pairs from the condition button to doResult, which completes it with plain SELECTs.
 * Two flags hold off the handlers: filling_ while lists are filled by code, and busy_ while a
 * summary lets events through.
 */
#include "fWizHZ.h"

#include "AppError.h"
#include "Db.h"
#include "Dialogs.h"
#include "ModHZ.h"
#include "WaitCursor.h"
#include "fFind.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace tv::vuzevuz {

namespace {
QPointer<fWizHZ> gWiz;

// Lets the bars repaint, but also delivers clicks and closes. Whatever runs after a call must
// expect the result window to be gone.
void yield() {
    QApplication::processEvents();
}
} // namespace

// Held in a variable, so another way of running the dialog can be put in its place. The modality
// is reset afterwards because fFind is a shared instance that may later be shown without blocking.
std::function<void(QDialog&)> fWizHZ::runModal = [](QDialog& d) {
    d.setWindowModality(Qt::ApplicationModal);
    d.exec();
    d.setWindowModality(Qt::NonModal);
};

fWizHZ* fWizHZ::instance() {
    // Owned by the main window, which then never hides it.
    if (!gWiz)
        gWiz = new fWizHZ(QtDialogs::parentWidget());
    return gWiz;
}

fWizHZ* fWizHZ::existing() {
    return gWiz;
}

fWizHZ::~fWizHZ() = default;

fWizHZ::fWizHZ(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fWizHZ"));
    setWindowTitle(QStringLiteral("数据汇总向导"));

    auto* root = new QVBoxLayout(this);
    auto* stepArea = new QGridLayout;
    root->addLayout(stepArea, 1);

    // Builds the frame of step i with its step list on the left and returns the layout for the
    // contents. All frames share one grid cell, so which step is seen depends only on which frame
    // is visible.
    auto makeStep = [&](int i) {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("fraStep%1").arg(i));
        auto* lay = new QHBoxLayout(w);
        stepLists_[i] = new QLabel;
        stepLists_[i]->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        stepLists_[i]->setMinimumWidth(110);
        lay->addWidget(stepLists_[i]);
        auto* body = new QVBoxLayout;
        lay->addLayout(body, 1);
        fraStep[i] = w;
        stepArea->addWidget(w, 0, 0);
        return body;
    };

    // Step 1: tables.
    QVBoxLayout* s1 = makeStep(1);
    auto* intro = new QLabel(QStringLiteral(
        "    数据汇总向导将不同数据表中的数据汇总到一张表中。所选的数据表最好具有相同的字段名称，"
        "例如两张职工表都有字段\"基本工资\"，向导将把它们放在同一列并统计。"));
    intro->setWordWrap(true);
    s1->addWidget(intro);
    auto* hint1 =
        new QLabel(QStringLiteral("    请选择要汇总的表。提示:您也可以设定某一条件输出该表的记录。"));
    hint1->setWordWrap(true);
    s1->addWidget(hint1);
    s1->addWidget(new QLabel(QStringLiteral("选中数据表:")));
    LstRecord = new QListWidget;
    LstRecord->setObjectName(QStringLiteral("LstRecord"));
    s1->addWidget(LstRecord, 1);
    CmdSql = new QPushButton(QStringLiteral("只输出该表符合某一条件的记录"));
    CmdSql->setObjectName(QStringLiteral("CmdSql"));
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Enter away from the Next button.
    CmdSql->setAutoDefault(false);
    s1->addWidget(CmdSql);

    // Step 2: fields.
    QVBoxLayout* s2 = makeStep(2);
    auto* hint2 = new QLabel(QStringLiteral(
        "  选中要输出的字段内容。如果这些表的字段名称相同,向导将此字段置为同一列并统计其数据。"));
    hint2->setWordWrap(true);
    s2->addWidget(hint2);
    s2->addWidget(new QLabel(QStringLiteral("输出的内容(所有表):")));
    LstField = new QListWidget;
    LstField->setObjectName(QStringLiteral("LstField"));
    s2->addWidget(LstField, 1);
    auto* selRow = new QHBoxLayout;
    cmdAllSel = new QPushButton(QStringLiteral("全选 &A"));
    cmdAllSel->setObjectName(QStringLiteral("cmdAllSel"));
    cmdReSel = new QPushButton(QStringLiteral("重选 &R"));
    cmdReSel->setObjectName(QStringLiteral("cmdReSel"));
    for (QPushButton* b : {cmdAllSel, cmdReSel}) {
        b->setAutoDefault(false);
        selRow->addWidget(b);
    }
    selRow->addStretch(1);
    s2->addLayout(selRow);

    // Step 3: statistics.
    QVBoxLayout* s3 = makeStep(3);
    auto* hint3 =
        new QLabel(QStringLiteral("    向导将收集完信息,选择要生成的统计数据,按下完成按扭查看数据汇总。"));
    hint3->setWordWrap(true);
    s3->addWidget(hint3);
    Frame1 = new QGroupBox(QStringLiteral("输出"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QVBoxLayout(Frame1);
    cekSum = new QCheckBox(QStringLiteral("生成合计数。"));
    cekSum->setObjectName(QStringLiteral("cekSum"));
    cekAvg = new QCheckBox(QStringLiteral("生成平均数。"));
    cekAvg->setObjectName(QStringLiteral("cekAvg"));
    cekMin = new QCheckBox(QStringLiteral("生成最小值。"));
    cekMin->setObjectName(QStringLiteral("cekMin"));
    cekMax = new QCheckBox(QStringLiteral("生成最大值。"));
    cekMax->setObjectName(QStringLiteral("cekMax"));
    for (QCheckBox* c : {cekSum, cekAvg, cekMin, cekMax})
        fl->addWidget(c);
    s3->addWidget(Frame1);
    lblTip = new QLabel(QStringLiteral("正在汇总数据..."));
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip2 = new QLabel(QStringLiteral("正在读取表:"));
    lblTip2->setObjectName(QStringLiteral("lblTip2"));
    Prb = new QProgressBar;
    Prb->setObjectName(QStringLiteral("Prb"));
    pEach = new QProgressBar;
    pEach->setObjectName(QStringLiteral("pEach"));
    pEach->setMaximum(100);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTip, lblTip2, Prb, pEach})
        s3->addWidget(w);
    s3->addStretch(1);

    auto* nav = new QHBoxLayout;
    nav->addStretch(1);
    const QString navText[] = {QStringLiteral("上一步 &P"), QStringLiteral("下一步"), QStringLiteral("完成"),
                               QStringLiteral("取消")};
    // The index is the code that cmdNav_Click switches on: 0 back, 1 next, 2 finish, 3 cancel.
    for (int i = 0; i < 4; ++i) {
        cmdNav[i] = new QPushButton(navText[i]);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        cmdNav[i]->setAutoDefault(false);
        nav->addWidget(cmdNav[i]);
        connect(cmdNav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
    }
    cmdNav[1]->setDefault(true);
    root->addLayout(nav);

    // The empty first entry lets the steps be indexed from 1 like the frames.
    const QString steps[] = {QString(), QStringLiteral("选取数据表"), QStringLiteral("输出内容"),
                             QStringLiteral("完成")};
    // Each frame has its own copy of the list with the tick at its own step, so nothing needs
    // updating when the step changes.
    for (int i = 1; i <= 3; ++i) {
        QStringList lines;
        for (int j = 1; j <= 3; ++j)
            lines << (j == i ? QStringLiteral("√ ") : QStringLiteral("   ")) + steps[j];
        stepLists_[i]->setText(lines.join(u'\n'));
    }

    // 6780 x 4908 twips.
    resize(452, 327);

    // itemChanged also fires when code sets flags or check states, which is why the fill routines
    // raise filling_ around their work.
    connect(LstRecord, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* it) { LstRecord_ItemCheck(it); });
    connect(LstField, &QListWidget::itemChanged, this, [this] { LstField_ItemCheck(); });
    connect(CmdSql, &QPushButton::clicked, this, [this] { CmdSql_Click(); });
    connect(cmdAllSel, &QPushButton::clicked, this, [this] { doSel(true); });
    connect(cmdReSel, &QPushButton::clicked, this, [this] { doSel(false); });
}

// Callers use this before showing the dialog; a wizard that is already loaded keeps its step and
// ticks.
void fWizHZ::ensureLoaded() {
    if (!loaded_)
        Form_Load();
}

void fWizHZ::Form_Load() {
    iStep_ = 1;
    for (int i = 1; i <= 3; ++i)
        fraStep[i]->setVisible(i == 1);
    filling_ = true;
    LstRecord->clear();
    LstField->clear();
    // Without a database the list stays empty and Next can never be enabled.
    if (Db) {
        for (const QString& t : Db->tables()) {
            if (IsLetter(t))
                continue;
            auto* it = new QListWidgetItem(t, LstRecord);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    }
    filling_ = false;
    CmdSql->setEnabled(true);
    cekSum->setChecked(true);
    cekAvg->setChecked(true);
    cekMin->setChecked(false);
    cekMax->setChecked(false);
    Frame1->show();
    for (QWidget* w : std::initializer_list<QWidget*>{lblTip, lblTip2, Prb, pEach})
        w->hide();
    lblTip2->setText(QStringLiteral("正在读取表:"));
    // Nothing is ticked yet, so only Cancel among the navigation buttons is usable.
    cmdNav[0]->setEnabled(false);
    cmdNav[1]->setEnabled(false);
    cmdNav[2]->setEnabled(false);
    cQryDef_.clear();
    loaded_ = true;
}

QStringList fWizHZ::cTblName() const {
    QStringList names;
    for (const auto& q : cQryDef_)
        names << q.first;
    return names;
}

StatFlags fWizHZ::statFlags() const {
    // The values are positional and must follow the member order of StatFlags: avg, max, min, sum.
    // As all are bool, a swap would compile and give the wrong rows.
    return {cekAvg->isChecked(), cekMax->isChecked(), cekMin->isChecked(), cekSum->isChecked()};
}

void fWizHZ::LstRecord_ItemCheck(QListWidgetItem* item) {
    if (filling_)
        return;
    // The condition button follows the item just changed, while Next depends on the whole list.
    CmdSql->setEnabled(item->checkState() == Qt::Checked);
    bool any = false;
    for (int i = 0; i < LstRecord->count(); ++i)
        any = any || LstRecord->item(i)->checkState() == Qt::Checked;
    cmdNav[1]->setEnabled(any);
}

int fWizHZ::tickedFields() const {
    int n = 0;
    for (int i = 0; i < LstField->count(); ++i)
        n += LstField->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return n;
}

void fWizHZ::LstField_ItemCheck() {
    if (filling_)
        return;
    // At least two fields must be ticked to go on; a single one leaves Next disabled.
    cmdNav[1]->setEnabled(tickedFields() > 1);
}

void fWizHZ::GetSQL(const QString& sT) {
    fFind* f = fFind::instance();
    f->Db = Db;
    // Cleared first, so that leaving the search dialog without a result gives an empty text, which
    // CmdSql_Click takes as no condition set.
    ModHZ::sResultSQL.clear();
    f->ensureLoaded();
    f->CboView->setEnabled(false);
    f->CmdFind->setText(QStringLiteral("确定 &O"));
    f->CboView->setEditText(sT);
    runModal(*f);
}

// Adds one statement per table. A second one for the same table throws number 457, which
// CmdSql_Click uses to ask about replacing it.
void fWizHZ::storeQuery(const QString& t, const QString& sql) {
    for (const auto& q : cQryDef_)
        if (q.first == t)
            throw AppError(457, QStringLiteral("此关键字已经与该集合的一个元素相关联。"));
    // A statement the database refuses is reported now, as creating the query would.
    Db->exec(QStringLiteral("SELECT * FROM (%1) q WHERE 1 = 0").arg(sql)).finish();
    cQryDef_.append({t, sql});
}

void fWizHZ::CmdSql_Click() {
    QListWidgetItem* cur = LstRecord->currentItem();
    if (!cur)
        return;
    const QString t = cur->text();
    GetSQL(t);
    if (!ModHZ::sResultSQL.isEmpty()) {
        try {
            try {
                storeQuery(t, ModHZ::sResultSQL);
            } catch (const AppError& e) {
                // Only the duplicate case is handled here; any other error goes on to the outer
                // catch, which shows it.
                if (e.number() != 457)
                    throw;
                if (msgBox(QStringLiteral("已设定了数据表") + t +
                               QStringLiteral("' 的输出条件,替换原来的条件吗?"),
                           Buttons::YesNo, Icon::Question) != Answer::Yes)
                    return;
                // The new condition replaces the old one only once the new statement is known good.
                const auto old = cQryDef_;
                // The old entry has to go before the new one is stored, or storeQuery would throw
                // 457 again. The saved copy puts it back if the new statement fails.
                cQryDef_.removeIf([&](const auto& q) { return q.first == t; });
                try {
                    storeQuery(t, ModHZ::sResultSQL);
                } catch (...) {
                    cQryDef_ = old;
                    throw;
                }
            }
        } catch (const AppError& e) {
            showLibraryError(e.description());
            return;
        }
    }
    // Reached after a stored condition and also when no condition was given. Ticking a table
    // enables the button again.
    CmdSql->setEnabled(false);
}

// Each item that changes fires LstField_ItemCheck, so Next is brought up to date without a call
// here.
void fWizHZ::doSel(bool bSel) {
    for (int i = 0; i < LstField->count(); ++i)
        LstField->item(i)->setCheckState(bSel ? Qt::Checked : Qt::Unchecked);
}

// Rebuilds the field list from the ticked tables, each name once and in order of first appearance:
// tables with (id, pay) and (id, bonus) give id, pay, bonus. Earlier ticks are lost.
void fWizHZ::DoAddFieldName() {
    filling_ = true;
    LstField->clear();
    for (int i = 0; i < LstRecord->count(); ++i) {
        const QListWidgetItem* it = LstRecord->item(i);
        if (it->checkState() != Qt::Checked)
            continue;
        try {
            for (const ColumnInfo& c : Db->columns(it->text())) {
                bool there = false;
                for (int j = 0; j < LstField->count() && !there; ++j)
                    there = LstField->item(j)->text() == c.name;
                if (there)
                    continue;
                auto* f = new QListWidgetItem(c.name, LstField);
                f->setFlags(f->flags() | Qt::ItemIsUserCheckable);
                f->setCheckState(Qt::Unchecked);
            }
        } catch (const AppError& e) {
            // A table that cannot be read offers no fields, and the clerk is told which.
            showLibraryError(e.description());
        }
    }
    filling_ = false;
}

bool fWizHZ::GetField(const Records& r, const QString& sF) {
    return r.indexOf(sF) >= 0;
}

// Reads the whole result into memory. fields[i] and value i of each row belong to the same column,
// which ListItemAdd relies on when it looks up a value by field index.
Records fWizHZ::readRecords(const QString& table, const QString& sql) {
    Records r;
    QSqlQuery q = Db->exec(sql);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        // The type is looked up by table and column name, not taken from the query result.
        r.fields.push_back({name, Db->columnKind(table, name)});
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        r.rows << row;
    }
    return r;
}

// Calls must come in pairs, on and then off. A second "on" would save the disabled states as the
// ones to restore; doResult prevents that by leaving early when busy_ is set.
void fWizHZ::setWorking(bool on) {
    busy_ = on;
    // While the summary yields to the event loop nothing may start it again or unload the wizard;
    // afterwards each control is as it was (the wizard stays when no summary could be made).
    const std::initializer_list<QWidget*> controls{cmdNav[0], cmdNav[1], cmdNav[2], cmdNav[3], CmdSql,
                                                   LstRecord, LstField, cmdAllSel, cmdReSel};
    if (on) {
        enabledBefore_.clear();
        for (QWidget* w : controls)
            enabledBefore_ << w->isEnabled();
    }
    int i = 0;
    for (QWidget* w : controls) {
        // The saved states are matched by position, so both passes have to use the same control
        // order.
        w->setEnabled(on ? false : enabledBefore_.value(i, true));
        ++i;
    }
}

// Returns true once the result window is filled and shown, and false when already busy or when a
// table could not be read. cmdNav_Click unloads the wizard only on true.
bool fWizHZ::doResult() {
    if (busy_)
        return false;
    WaitCursor wait;
    // The controls come back with the wizard's next loading; the guard also restores them when
    // the summary is left early.
    struct Done {
        fWizHZ* w;
        QPointer<fPView> view;
        ~Done() {
            w->setWorking(false);
            if (view)
                view->setPrintable(true);
        }
    } done{this, nullptr};
    setWorking(true);
    Frame1->hide();
    // Only the tables ticked now are summarized; conditioned ones first, then the rest in list order.
    QStringList ticked;
    for (int i = 0; i < LstRecord->count(); ++i)
        if (LstRecord->item(i)->checkState() == Qt::Checked)
            ticked << LstRecord->item(i)->text();
    // Drops conditions for tables that are no longer ticked. With a condition on B and A, B, C
    // ticked, the final order is B, A, C.
    cQryDef_.removeIf([&](const auto& q) { return !ticked.contains(q.first); });
    for (const QString& t : ticked) {
        bool has = false;
        for (const auto& q : cQryDef_)
            has = has || q.first == t;
        if (!has)
            cQryDef_.append({t, QStringLiteral("SELECT * FROM ") + qid(t)});
    }
    // A copy of the list, so the loop below does not depend on the member while events are let
    // through.
    const auto queries = cQryDef_;
    lblTip->show();
    Prb->setValue(0);
    // Two steps more than tables: one for preparing the window and one for the statistics. Three
    // tables give a maximum of 5; the bar shows 1 before reading, 2 to 4 after each table and 5 at
    // the end.
    Prb->setMaximum(int(queries.size()) + 2);
    Prb->show();
    yield();

    // The result window may be closed by the clerk while the summary yields: it is held weakly,
    // and a window that went away is replaced and given the rows read so far.
    QStringList fields;
    for (int i = 0; i < LstField->count(); ++i)
        if (LstField->item(i)->checkState() == Qt::Checked)
            fields << LstField->item(i)->text();
    QList<QPair<QString, Records>> added;
    QPointer<fPView> view;
    // Must be called again after every yield, in place of keeping a plain pointer. startList also
    // empties a window still open from an earlier summary, since instance() returns that same one.
    auto viewNow = [&]() -> fPView* {
        if (!view) {
            view = fPView::instance();
            view->sTitle = QStringLiteral("汇总表一览");
            view->startList();
            view->setPrintable(false);
            // The guard must know the current window, or a replacement would keep its buttons
            // disabled after the summary.
            done.view = view;
            for (const auto& [t, r] : added)
                view->ListItemAdd(r, fields, t);
        }
        return view;
    };
    viewNow();
    Prb->setValue(1);
    pEach->setValue(0);
    pEach->show();
    lblTip2->show();
    yield();

    for (int k = 0; k < queries.size(); ++k) {
        const QString t = queries[k].first;
        Records r;
        try {
            r = readRecords(t, queries[k].second);
        } catch (const AppError& e) {
            // A table that cannot be read is told, and no summary is shown without it: the result
            // window goes, the wizard stays on its last step for another try.
            if (view)
                view->close();
            lblTip2->setText(QStringLiteral("正在读取表:"));
            for (QWidget* w : std::initializer_list<QWidget*>{lblTip, lblTip2, Prb, pEach})
                w->hide();
            Frame1->show();
            showLibraryError(e.description());
            return false;
        }
        QStringList F;
        // Only fields this table really has are passed on, in the order of the field list.
        for (const QString& f : fields)
            if (GetField(r, f))
                F << f;
        pEach->setValue(0);
        lblTip2->setText(QStringLiteral("正在读取表:") + t + QStringLiteral("..."));
        yield();
        viewNow()->ListItemAdd(r, F, t);
        // Recorded only after its rows are in the list. If it were added earlier, a window
        // replaced by viewNow() would replay this table and then receive it a second time.
        added.append({t, r});
        Prb->setValue(k + 2);
    }
    fPView* v = viewNow();
    QStringList names;
    for (const auto& q : queries)
        names << q.first;
    v->cBelowGrd = names;
    lblTip2->setText(QStringLiteral("正在汇总所有表..."));
    // Runs after the last table, as it scans the finished list. It reads the check boxes through
    // fWizHZ::existing(), so the wizard must not have been reset yet.
    v->doSum();
    Prb->setValue(Prb->maximum());
    v->show();
    v->raise();
    return true;
}

void fWizHZ::cmdNav_Click(int Index) {
    if (busy_)
        return;
    // Finish keeps its frame visible, because the progress bars on it are shown while the summary
    // runs.
    if (Index != 2)
        fraStep[iStep_]->hide();
    switch (Index) {
    case 0:
        // Both moves are clamped to 1 and 3, so iStep_ stays a valid frame index.
        iStep_ = std::max(1, iStep_ - 1);
        break;
    case 1:
        iStep_ = std::min(3, iStep_ + 1);
        break;
    case 2:
        // A summary that could not be made leaves the wizard as it is.
        if (doResult())
            unload();
        return;
    default:
        unload();
        return;
    }
    fraStep[iStep_]->show();
    cmdNav[2]->setEnabled(iStep_ == 3);
    // Finish and Next exclude each other: step 3 offers Finish, the earlier ones Next.
    cmdNav[1]->setEnabled(!cmdNav[2]->isEnabled());
    if (iStep_ == 2) {
        // Runs on each arrival at step 2, also when coming back from step 3. filling_ silences the
        // item handler during the fill, so Next has to be set here; with fresh, unticked items it
        // ends up disabled.
        DoAddFieldName();
        cmdNav[1]->setEnabled(tickedFields() > 1);
    }
    cmdNav[0]->setEnabled(iStep_ != 1);
}

void fWizHZ::Form_QueryUnload() {
    iStep_ = 1;
    cQryDef_.clear();
}

// The dialog is only hidden. Clearing loaded_ makes the next ensureLoaded rebuild the lists and
// return to step 1.
void fWizHZ::unload() {
    Form_QueryUnload();
    loaded_ = false;
    hide();
}

// Escape takes the same path as Cancel, so it is ignored while a summary runs and otherwise resets
// the wizard, which a plain reject would not do.
void fWizHZ::reject() {
    cmdNav_Click(3);
}

void fWizHZ::closeEvent(QCloseEvent* e) {
    // The close is refused in each case and unload hides the dialog instead; during a summary the
    // window simply stays open.
    e->ignore();
    if (!busy_)
        unload();
}

} // namespace tv::vuzevuz
