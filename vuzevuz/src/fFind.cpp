/*
 * Collects a table, conditions and sort keys in one dialog and leaves the finished SELECT in
 * ModHZ. Picking a table fills recordset_, picking a row copies its field into currentField_, and
 * a checked value is rendered into LvwFind, whose rows are the only store of the conditions.
 * Finding reads those rows back, writes the two result strings and unloads. Cancelling and closing
 * end in the same unloadWindow, where a listener may keep the window open. Form_Load must have run
 * before the handlers are used, and it resets the state after each unload.
 */
#include "fFind.h"

#include "AppError.h"
#include "Db.h"
#include "Dialogs.h"
#include "ModHZ.h"
#include "TextBox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::vuzevuz {

namespace {
// A QPointer turns null when the window is destroyed, for instance along with its parent, so
// instance() then builds a new one instead of returning a dangling pointer.
QPointer<fFind> gFind;

template <typename W> W* named(W* w, const char* name, const QString& tip = QString()) {
    w->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        w->setToolTip(tip);
    return w;
}

QPushButton* button(const char* name, const QString& text, const QString& tip = QString()) {
    auto* b = named(new QPushButton(text), name, tip);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
}
} // namespace

fFind* fFind::instance() {
    // Owned by the main window, which then never hides it.
    if (!gFind)
        gFind = new fFind(QtDialogs::parentWidget());
    return gFind;
}

fFind* fFind::existing() {
    return gFind;
}

fFind::~fFind() = default;

// Builds the controls, lays them out and connects them last, so that filling them here starts no
// handler. Nothing is loaded yet; that is left to ensureLoaded.
fFind::fFind(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fFind"));
    setWindowTitle(QStringLiteral("查询"));

    // The object name matters beyond this class: clsHZ::findTable looks the box up as "CboView".
    CboView = named(new QComboBox, "CboView", QStringLiteral("第一步：选择要查看的业务类别"));
    CboView->setEditable(true);
    CboView->setInsertPolicy(QComboBox::NoInsert);
    ListFindItem =
        named(new QListWidget, "ListFindItem", QStringLiteral("第二步：选择条件项目，与条件值比较"));
    OptDongYu =
        named(new QRadioButton(QStringLiteral("= ")), "OptDongYu", QStringLiteral("条件项目与条件值要相等"));
    OptDaYu =
        named(new QRadioButton(QStringLiteral(">")), "OptDaYu", QStringLiteral("条件项目要大于条件值值"));
    OptXiaoYu =
        named(new QRadioButton(QStringLiteral("<")), "OptXiaoYu", QStringLiteral("条件项目要小于条件值"));
    OptLeft = named(new QRadioButton(QStringLiteral("最左")), "OptLeft",
                    QStringLiteral("条件项目最左边的值类似条件值"));
    OptCenter = named(new QRadioButton(QStringLiteral("中间")), "OptCenter",
                      QStringLiteral("条件项目中间的值类似条件值"));
    OptRight = named(new QRadioButton(QStringLiteral("最右")), "OptRight",
                     QStringLiteral("条件项目中最右边的值类似条件值"));
    // The comparisons and the connectors each get a group of their own, so that choosing 与 or 或
    // cannot uncheck the comparison.
    auto* cmpGroup = new QButtonGroup(this);
    for (QRadioButton* r : {OptDongYu, OptDaYu, OptXiaoYu, OptLeft, OptCenter, OptRight})
        cmpGroup->addButton(r);
    TxtTiaoJianZhi = named(new QLineEdit, "TxtTiaoJianZhi", QStringLiteral("条件值"));
    TxtTiaoJianZhi->setMaxLength(kMaxValueLength);
    CmdFindAdd = button("CmdFindAdd", QStringLiteral("增加条件 &A"), QStringLiteral("增加查询条件"));
    LvwFind = named(new QTreeWidget, "LvwFind", QStringLiteral("查询条件列表"));
    LvwFind->setHeaderLabels({QStringLiteral("条 件"), QStringLiteral("条件值")});
    LvwFind->setRootIsDecorated(false);
    fraConnector = named(new QWidget, "fraConnector");
    OptAnd = named(new QRadioButton(QStringLiteral("与")), "OptAnd", QStringLiteral("条件都要符合"));
    OptOR = named(new QRadioButton(QStringLiteral("或")), "OptOR", QStringLiteral("符合其中之一的条件"));
    auto* conGroup = new QButtonGroup(this);
    conGroup->addButton(OptAnd);
    conGroup->addButton(OptOR);
    CmdSorted = button("CmdSorted", QStringLiteral("增加排序 &X"),
                       QStringLiteral("增加排序，以让查询结果按升序或降序排列"));
    TxtSortedOne = named(new QLineEdit, "TxtSortedOne");
    TxtSortedTwo = named(new QLineEdit, "TxtSortedTwo");
    TxtSortedOne->setReadOnly(true);
    TxtSortedTwo->setReadOnly(true);
    for (int i = 0; i < 2; ++i) {
        CboSorted[i] = new QComboBox;
        CboSorted[i]->setObjectName(QStringLiteral("CboSorted%1").arg(i));
        // The third entry is neither of the words buildSelect knows, so its key adds no sorting.
        // On the first box it removes the whole ORDER BY, second key included.
        CboSorted[i]->addItems({QStringLiteral("升序"), QStringLiteral("降序"), QStringLiteral("无排序!")});
    }
    CmdFind = button("CmdFind", QStringLiteral("确定 &O"), QStringLiteral("据设定条件执行查询"));
    CmdChongZhi = button("CmdChongZhi", QStringLiteral("重置 &R"), QStringLiteral("重新设定查询条件"));
    CmdCanCel = button("CmdCanCel", QStringLiteral("取消 &C"), QStringLiteral("取消查询"));
    CmdHelp = button("CmdHelp", QStringLiteral("帮助 &H"), QStringLiteral("查询帮助"));
    // Q, not S: Alt+S belongs to the frame "排序(&S)".
    CmdSql = button("CmdSql", QStringLiteral("S&QL"), QStringLiteral("直接SQL结构化查询语言"));

    // ---- layout ----
    auto* grid = new QGridLayout(this);
    // The controls were made without a parent. Taking them into a layout makes them children of
    // the dialog or of their group box, which then owns and deletes them.
    grid->addWidget(new QLabel(QStringLiteral("查询资料：")), 0, 0);
    grid->addWidget(CboView, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("条件项目:")), 1, 0);
    grid->addWidget(ListFindItem, 2, 0, 3, 1);
    auto* cmpBox = new QGroupBox;
    auto* cmpLay = new QGridLayout(cmpBox);
    QRadioButton* opts[] = {OptDongYu, OptDaYu, OptXiaoYu, OptLeft, OptCenter, OptRight};
    for (int i = 0; i < 6; ++i)
        cmpLay->addWidget(opts[i], i / 3, i % 3);
    grid->addWidget(cmpBox, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("条件值:")), 3, 1);
    grid->addWidget(TxtTiaoJianZhi, 3, 2);
    grid->addWidget(CmdFindAdd, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("按如下条件查询:")), 5, 0);
    grid->addWidget(LvwFind, 6, 0, 2, 2);
    auto* conLay = new QHBoxLayout(fraConnector);
    conLay->addWidget(OptAnd);
    conLay->addWidget(OptOR);
    grid->addWidget(fraConnector, 6, 2);
    auto* sortBox = new QGroupBox(QStringLiteral("排序(&S)"));
    auto* sortLay = new QGridLayout(sortBox);
    sortLay->addWidget(CmdSorted, 0, 0, 1, 2);
    sortLay->addWidget(TxtSortedOne, 1, 0);
    sortLay->addWidget(CboSorted[0], 1, 1);
    sortLay->addWidget(TxtSortedTwo, 2, 0);
    sortLay->addWidget(CboSorted[1], 2, 1);
    grid->addWidget(sortBox, 7, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdFind, CmdChongZhi, CmdCanCel, CmdHelp, CmdSql})
        buttons->addWidget(b);
    grid->addLayout(buttons, 8, 0, 1, 3);
    resize(560, 460);

    // ---- wiring ----
    connect(CboView, &QComboBox::currentTextChanged, this, [this] { CboView_Change(); });
    // Both signals are needed: currentRowChanged covers the keyboard, itemClicked a click on the
    // row that is already current. A click on a new row runs the handler twice, with the same
    // result.
    connect(ListFindItem, &QListWidget::itemClicked, this, [this] { ListFindItem_Click(); });
    connect(ListFindItem, &QListWidget::currentRowChanged, this, [this] { ListFindItem_Click(); });
    connect(TxtTiaoJianZhi, &QLineEdit::textChanged, this, [this](const QString& t) {
        // An edit voids the earlier check, including clear() called from code, so valueChecked_
        // stands for exactly the text now in the box.
        valueChecked_ = false;
        CmdFindAdd->setEnabled(!t.isEmpty() && ListFindItem->currentRow() >= 0 && currentField_);
    });
    TxtTiaoJianZhi->installEventFilter(this);
    connect(CmdFindAdd, &QPushButton::clicked, this, [this] { CmdFindAdd_Click(); });
    // clicked comes from the user and not from setChecked, so resetting the buttons in Form_Load
    // rewrites no connector in the list.
    connect(OptAnd, &QRadioButton::clicked, this, [this] { setConnector(QStringLiteral("与")); });
    connect(OptOR, &QRadioButton::clicked, this, [this] { setConnector(QStringLiteral("或")); });
    connect(CmdSorted, &QPushButton::clicked, this, [this] { CmdSorted_Click(); });
    // activated likewise reports the user's choice alone. Until one is made the order is empty,
    // and a chosen key then sorts nothing.
    connect(CboSorted[0], &QComboBox::activated, this, [this] { order1_ = CboSorted[0]->currentText(); });
    connect(CboSorted[1], &QComboBox::activated, this, [this] { order2_ = CboSorted[1]->currentText(); });
    connect(CmdFind, &QPushButton::clicked, this, [this] { CmdFind_Click(); });
    connect(CmdChongZhi, &QPushButton::clicked, this, [this] { CmdChongZhi_Click(); });
    connect(CmdCanCel, &QPushButton::clicked, this, [this] { CmdCanCel_Click(); });
}

void fFind::ensureLoaded() {
    if (!loaded_)
        Form_Load();
}

// Brings controls and members back to their starting state, then lists the tables. loaded_ is set
// at the very end: if reading the tables throws, it stays false and the next ensureLoaded starts
// over.
void fFind::Form_Load() {
    // Clearing the combo box emits currentTextChanged; the flag makes CboView_Change return at
    // once instead of calling back into loading.
    reverting_ = true;
    CboView->clear();
    CboView->setEditText(QString());
    CboView->setEnabled(true);
    reverting_ = false;
    setWindowTitle(QStringLiteral("查询"));
    ListFindItem->clear();
    for (QRadioButton* r : {OptDongYu, OptDaYu, OptXiaoYu, OptLeft, OptCenter, OptRight})
        r->setEnabled(true);
    OptDongYu->setChecked(true);
    TxtTiaoJianZhi->clear();
    CmdFindAdd->setEnabled(false);
    LvwFind->clear();
    OptAnd->setChecked(true);
    fraConnector->hide();
    CmdSorted->setEnabled(false);
    TxtSortedOne->clear();
    TxtSortedTwo->clear();
    CboSorted[0]->setCurrentIndex(-1);
    CboSorted[1]->setCurrentIndex(-1);
    CmdFind->setEnabled(false);
    CmdFind->setText(QStringLiteral("确定 &O"));
    CmdSql->setEnabled(false);
    pending_ = false;
    cancelMark_ = false;
    currentTable_.clear();
    recordset_.clear();
    currentField_.reset();
    key1_.clear();
    key2_.clear();
    order1_.clear();
    order2_.clear();
    valueChecked_ = false;

    // The table list; a database that cannot list its tables reaches whoever loads the window.
    if (Db) {
        // Fetched before the flag goes up, so an exception from here cannot leave reverting_ stuck
        // at true and the box deaf to changes.
        const QStringList tables = Db->tables();
        reverting_ = true;
        for (const QString& t : tables)
            if (!IsLetter(t))
                CboView->addItem(t);
        // Adding items to an empty combo box selects the first one, so the selection and its text
        // are taken back.
        CboView->setCurrentIndex(-1);
        CboView->setEditText(QString());
        reverting_ = false;
    }
    rowCount_ = 0;
    loaded_ = true;
}

void fFind::ListFill(const std::vector<FieldInfo>& fields) {
    for (const FieldInfo& f : fields)
        ListFindItem->addItem(f.name);
}

// Runs for each typed character as well as for a choice from the list, and drops everything that
// belonged to the previous table. The chosen sort orders stay, as do the boxes that show them.
void fFind::CboView_Change() {
    if (reverting_)
        return;
    ensureLoaded();
    if (pending_ && LvwFind->topLevelItemCount() > 0) {
        if (msgBox(QStringLiteral("放弃查询吗?"), Buttons::YesNo, Icon::Question, QStringLiteral("询问")) ==
            Answer::No) {
            // Putting the old name back changes the text again; without the flag the same question
            // would come up a second time.
            reverting_ = true;
            CboView->setEditText(currentTable_);
            reverting_ = false;
            return;
        }
    }
    pending_ = false;
    fraConnector->hide();
    TxtSortedOne->clear();
    TxtSortedTwo->clear();
    key1_.clear();
    key2_.clear();
    CmdSorted->setEnabled(false);
    CmdFindAdd->setEnabled(false);
    CmdFind->setEnabled(false);
    rowCount_ = 0;
    LvwFind->clear();
    TxtTiaoJianZhi->clear();
    // Clearing the list changes its current row, which would run ListFindItem_Click while the
    // table is being switched.
    ListFindItem->blockSignals(true);
    ListFindItem->clear();
    ListFindItem->blockSignals(false);
    currentField_.reset();
    currentTable_ = CboView->currentText();
    // A name being typed may not be a table yet: the fields of the table opened last stay. A
    // table whose fields cannot be read is told, and no fields are offered for it.
    try {
        if (Db && !currentTable_.isEmpty() && Db->tableExists(currentTable_)) {
            // Filled aside and moved in when complete, so recordset_ holds the fields of one table
            // and not a half-read mixture.
            std::vector<FieldInfo> fields;
            for (const ColumnInfo& c : Db->columns(currentTable_))
                fields.push_back({c.name, c.kind});
            recordset_ = std::move(fields);
        }
    } catch (const AppError& e) {
        recordset_.clear();
        showLibraryError(e.description());
    }
    // Runs on each path, after the list was emptied, to keep row i of the list equal to
    // recordset_[i]. ListFindItem_Click relies on that match.
    ListFill(recordset_);
}

void fFind::ListFindItem_Click() {
    // Done before the field changes: the clearing resets valueChecked_, so a value accepted for
    // one field cannot be added under another.
    TxtTiaoJianZhi->clear();
    // The upper bound matters too: unloadWindow empties recordset_ but leaves the list's rows, so
    // a row can exist without a field.
    const int row = ListFindItem->currentRow();
    if (row < 0 || row >= int(recordset_.size()))
        return;
    currentField_ = recordset_[size_t(row)];
    const Allowed a = allowedFor(currentField_->type());
    // Disabling does not uncheck. If ">" was chosen for a number and a Text field is picked next,
    // it stays checked but disabled, and selectedComparison reports no choice.
    OptDongYu->setEnabled(a.equal);
    OptDaYu->setEnabled(a.greaterLess);
    OptXiaoYu->setEnabled(a.greaterLess);
    OptLeft->setEnabled(a.like);
    OptCenter->setEnabled(a.like);
    OptRight->setEnabled(a.like);
    CmdSorted->setEnabled(a.sortable);
}

// Asks refusalFor and turns its answer into a message. OK keeps the text selected for correction,
// Cancel empties the box. An overflow arrives as an exception and counts as refused, with the text
// left in place.
bool fFind::TxtTiaoJianZhi_Validate() {
    const QString v = TxtTiaoJianZhi->text();
    if (v.isEmpty() || !currentField_ || ListFindItem->currentRow() < 0) {
        CmdFindAdd->setEnabled(false);
        return false;
    }
    // The message box takes the focus from the text box; without this flag the FocusOut would
    // start a second check inside the first.
    checking_ = true;
    bool ok = false;
    try {
        if (const auto refused = refusalFor(*currentField_, v)) {
            beep();
            const Answer a = msgBox(currentField_->name + *refused + QStringLiteral("请重新输入条件值!"),
                                    Buttons::OKCancel, Icon::Exclamation, QStringLiteral("错误"));
            if (a == Answer::OK) {
                TxtTiaoJianZhi->setFocus();
                TxtTiaoJianZhi->selectAll();
            } else {
                TxtTiaoJianZhi->clear();
            }
        } else {
            ok = true;
            valueChecked_ = true;
            CmdFindAdd->setEnabled(true);
        }
    } catch (const AppError& e) {
        showLibraryError(e.description(), QString(), true);
    }
    checking_ = false;
    return ok;
}

bool fFind::eventFilter(QObject* o, QEvent* e) {
    // A value already accepted is not checked again, and a hidden window raises no message. The
    // event is passed on in any case, since the text box needs it to finish losing the focus.
    if (o == TxtTiaoJianZhi && e->type() == QEvent::FocusOut && !checking_ && !valueChecked_ && isVisible())
        TxtTiaoJianZhi_Validate();
    return QDialog::eventFilter(o, e);
}

std::optional<Cmp> fFind::selectedComparison() const {
    const std::pair<QRadioButton*, Cmp> opts[] = {{OptDongYu, Cmp::Equal},  {OptDaYu, Cmp::Greater},
                                                  {OptXiaoYu, Cmp::Less},   {OptLeft, Cmp::Left},
                                                  {OptCenter, Cmp::Center}, {OptRight, Cmp::Right}};
    for (const auto& [r, c] : opts)
        if (r->isChecked() && r->isEnabled())
            return c;
    return std::nullopt;
}

// Adds two rows to the list: the condition, then its connector to whatever comes next.
// conditionRows, setConnector and the connector shown all depend on this pairing.
void fFind::CmdFindAdd_Click() {
    // Leaving the box with the mouse has normally run the check by now; this covers a call or key
    // that got here without it.
    if (!valueChecked_ && !TxtTiaoJianZhi_Validate())
        return;
    const auto cmp = selectedComparison();
    if (!cmp) {
        beep();
        msgBox(QStringLiteral("必须指定比较符。"), Buttons::OK, Icon::Exclamation, QStringLiteral("错误"));
        return;
    }
    try {
        if (!currentField_)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
        // Rendered before the list is touched, so a refused value throws and leaves the list as it
        // was.
        const Condition c = renderCondition(*currentField_, *cmp, TxtTiaoJianZhi->text());
        ++rowCount_;
        // The list shows the condition in the clerk's notation; the statement's own text rides along.
        auto* row = new QTreeWidgetItem(LvwFind, {c.field, c.shown});
        row->setData(0, Qt::UserRole, c.lhs);
        row->setData(1, Qt::UserRole, c.text);
        new QTreeWidgetItem(LvwFind,
                            {OptAnd->isChecked() ? QStringLiteral("与") : QStringLiteral("或"), QString()});
        ++rowCount_;
        fraConnector->show();
        TxtTiaoJianZhi->clear();
        CmdSql->setEnabled(false);
        CmdFind->setEnabled(true);
        pending_ = true;
    } catch (const AppError& e) {
        showLibraryError(e.description(), QStringLiteral("错误"), true);
    }
}

// Since rows come in pairs, the last one is a connector. Changing the choice therefore affects the
// newest condition's link to the next, and earlier links stay as they are.
void fFind::setConnector(const QString& c) {
    const int n = LvwFind->topLevelItemCount();
    if (n > 0)
        LvwFind->topLevelItem(n - 1)->setText(0, c);
}

// A new first key discards the second, which has no meaning without the one it refines.
void fFind::setKey1(const QString& k) {
    key1_.clear();
    key2_.clear();
    TxtSortedTwo->clear();
    TxtSortedOne->setText(k);
    key1_ = k;
}

void fFind::CmdSorted_Click() {
    QListWidgetItem* item = ListFindItem->currentItem();
    const QString name = item ? item->text() : QString();
    if (name.isEmpty()) {
        msgBox(QStringLiteral("请选择排序项目!"), Buttons::OK, Icon::Exclamation);
        return;
    }
    if (TxtSortedOne->text() == name) {
        beep();
        msgBox(QStringLiteral("已经选择了以 '") + name + QStringLiteral("' 排序!"), Buttons::OK,
               Icon::Exclamation, QStringLiteral("错误"));
        return;
    }
    if (TxtSortedOne->text().isEmpty()) {
        setKey1(name);
    } else {
        // Once a first key is set, later picks replace the second: choosing A, B and C in turn
        // leaves A and C. A itself was turned away above.
        TxtSortedTwo->setText(name);
        key2_ = name;
    }
    // Stays off until a row is picked again, when ListFindItem_Click decides by the field's type.
    CmdSorted->setEnabled(false);
}

QList<ConditionRow> fFind::conditionRows() const {
    QList<ConditionRow> rows;
    const int n = LvwFind->topLevelItemCount();
    // Steps by pairs and needs both rows of a pair. Four rows give i = 0 and 2, so two conditions;
    // the second one's connector is carried along but buildWhere does not use it.
    for (int i = 0; i + 1 < n; i += 2) {
        const QTreeWidgetItem* cond = LvwFind->topLevelItem(i);
        const QTreeWidgetItem* con = LvwFind->topLevelItem(i + 1);
        rows.append({cond->data(0, Qt::UserRole).toString(), cond->data(1, Qt::UserRole).toString(),
                     con->text(0) == u"与"});
    }
    return rows;
}

void fFind::buildResult() {
    // The WHERE part comes first because the SELECT includes it; both are rebuilt from the
    // controls on each call.
    ModHZ::sResultWhere = buildWhere(conditionRows());
    ModHZ::sResultSQL =
        buildSelect(CboView->currentText(), ModHZ::sResultWhere, key1_, order1_, key2_, order2_);
}

void fFind::CmdFind_Click() {
    // The table's name goes into the statement as a name; one holding a pasted control character
    // builds nothing.
    if (!textTaken(CboView, QStringLiteral("查询资料：")))
        return;
    buildResult();
    pending_ = false;
    unloadWindow();
}

// Drops conditions and sort keys but keeps the table, its fields and the typed value. pending_ may
// stay true; the questions about giving up also require rows in the list, so none is asked.
void fFind::CmdChongZhi_Click() {
    fraConnector->hide();
    LvwFind->clear();
    TxtSortedOne->clear();
    TxtSortedTwo->clear();
    key1_.clear();
    key2_.clear();
    rowCount_ = 0;
    CmdFind->setEnabled(false);
}

void fFind::CmdCanCel_Click() {
    // Emptied before unloading is announced, so a listener that reads the results finds them
    // blank.
    ModHZ::sResultSQL.clear();
    ModHZ::sResultWhere.clear();
    cancelMark_ = true;
    unloadWindow();
}

bool fFind::unloadWindow() {
    short cancel = 0;
    // The argument is passed by reference: a directly connected handler sets it to nonzero to keep
    // the window open. Announcing comes before the clearing below, so such a window still has its
    // fields.
    emit unloading(cancel);
    if (cancel != 0)
        return false;
    recordset_.clear();
    currentField_.reset();
    loaded_ = false;
    // The dialog's result is Rejected even after a find, so callers must look at
    // ModHZ::sResultSQL. Calling done() rather than reject() matters, as reject() is overridden to
    // cancel and would lead back here.
    done(QDialog::Rejected);
    return true;
}

// Esc reaches a dialog through reject(), so it behaves like the cancel button and asks nothing.
void fFind::reject() {
    CmdCanCel_Click();
}

void fFind::closeEvent(QCloseEvent* e) {
    // Ignored at the start, so that hiding is left to unloadWindow and both a Cancel answer and a
    // listener's veto keep the window open.
    e->ignore();
    if (!cancelMark_ && pending_ && LvwFind->topLevelItemCount() > 0) {
        const Answer a = msgBox(QStringLiteral("放弃条件查询吗?"), Buttons::YesNoCancel, Icon::Question,
                                QStringLiteral("询问"));
        if (a == Answer::Yes)
            ModHZ::sResultSQL.clear();
        else if (a == Answer::No)
            buildResult();
        else
            return;
    }
    unloadWindow();
}

} // namespace tv::vuzevuz
