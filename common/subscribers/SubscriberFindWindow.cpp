/*
 * Runs the subscriber search window: three tabbed panels of criteria, a result list, and buttons
 * to search, clear and view. A search checks the criteria, gets a statement from search() and
 * counts its rows, then either fills the list or passes the statement to the page viewer. sFindSql
 * keeps the latest statement so that the view button can use it again, and rFind holds the
 * recordset behind a filled list. layPanels() has to run before chainFocus() and before any
 * search, because it collects the focus order and the boxes to check.
 */
#include "SubscriberFindWindow.h"

#include "AppError.h"
#include "Clock.h"
#include "DateBox.h"
#include "Db.h"
#include "Dialogs.h"
#include "ListFill.h"
#include "ListHost.h"
#include "ListTable.h"
#include "RecordSet.h"
#include "Routines.h"
#include "TextBox.h"
#include "WaitCursor.h"
#include "WindowFit.h"
#include "fPView.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = new DateBox(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

} // namespace

QTreeWidget* SubscriberFindWindow::reportList(QWidget* parent, const char* name)
{
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setRootIsDecorated(false);
    // Lets Qt measure one row and use its height for the rest, which saves time on long results.
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->header()->setSectionsClickable(true);
    l->setHeaderLabels({QString()});
    return l;
}

QLineEdit* SubscriberFindWindow::textBox(QWidget* parent, const char* name)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

QComboBox* SubscriberFindWindow::comboBox(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // Typed text is a search criterion, so pressing Enter must not add it to the choices.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

SubscriberFindWindow::SubscriberFindWindow(const Texts& texts, QWidget* parent)
    : QWidget(parent), texts_(texts)
{
    setObjectName(QStringLiteral("fFindUser"));
    setWindowTitle(QStringLiteral("查找用户"));
    // Closing destroys the window, even if that happens while a search lets events run;
    // cmdBeginFind_Click() therefore watches it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(texts_.size);

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->addTab(QStringLiteral("用户身份"));
    tbsOptions->addTab(QStringLiteral("用户费用"));
    tbsOptions->addTab(QStringLiteral("用户类型"));
    // Panel i belongs to tab i. tbsOptions_Click() and criteriaTaken() rely on this, so tabs and
    // panels must be kept in the same order.
    for (int i = 0; i < 3; ++i) {
        PicOptions[i] = new QWidget(this);
        PicOptions[i]->setObjectName(QStringLiteral("PicOptions%1").arg(i));
    }

    // 用户身份
    QWidget* p = PicOptions[0];
    txtName = textBox(p, "txtName");
    cboQiYi = comboBox(p, "cboQiYi");
    txtYouXianBianHao = textBox(p, "txtYouXianBianHao");
    txtDiZhi = textBox(p, "txtDiZhi");
    txtDianHua = textBox(p, "txtDianHua");
    Label2 = new QLabel(texts_.hint, p);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    // 用户费用
    p = PicOptions[1];
    // The three options share one parent widget, which is what makes them mutually exclusive.
    OptZiLiao = option(p, "OptZiLiao", QStringLiteral("按如下资料查询(此选项查询条件包含用户身份及用户类型中的内容)："));
    OptQianFei = option(p, "OptQianFei", texts_.byEndDate);
    OptYiShouFei = option(p, "OptYiShouFei", texts_.byChargeDate);
    OptZiLiao->setChecked(true);
    cboCalc = comboBox(p, "cboCalc");
    cboCalc->addItems(texts_.connection);
    // Adding entries to an empty combo box selects the first one; this returns the box to no
    // choice and no text.
    cboCalc->setCurrentIndex(-1);
    cboCalc->setEditText(QString());
    dtpEnd1 = datePicker(p, "dtpEnd1");
    dtpEnd2 = datePicker(p, "dtpEnd2");
    dtpYiShou1 = datePicker(p, "dtpYiShou1");
    dtpYiShou2 = datePicker(p, "dtpYiShou2");
    // 用户类型
    p = PicOptions[2];
    txtAnZhuangRenRuan = textBox(p, "txtAnZhuangRenRuan");
    cboJiBue = comboBox(p, "cboJiBue");
    dtpTimeStart = datePicker(p, "dtpTimeStart");
    dtpEnd = datePicker(p, "dtpEnd");

    Lvw = reportList(this, "Lvw");
    // Mouse presses in the rows go to the viewport and not to the tree widget itself, so the
    // filter for the right button has to sit there.
    Lvw->viewport()->installEventFilter(this);

    auto makeButton = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
    };
    makeButton(cmdBeginFind, "cmdBeginFind", texts_.findCaption);
    makeButton(cmdKong, "cmdKong", texts_.clearCaption);
    makeButton(cmdView, "cmdView", texts_.viewCaption);
    cmdBeginFind->setDefault(true);
    cmdView->setEnabled(false);

    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int i) { trapped([&] { tbsOptions_Click(i); }); });
    connect(cmdBeginFind, &QPushButton::clicked, this, [this] { cmdBeginFind_Click(); });
    connect(cmdKong, &QPushButton::clicked, this, [this] { cmdKong_Click(); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(Lvw, &QTreeWidget::itemDoubleClicked, this, [this] { Lvw_DblClick(); });
    connect(Lvw->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { sortByColumn(Lvw, c); });

    // The first addTab() made tab 0 current before the signal was connected, so its panel has to
    // be shown by hand.
    tbsOptions_Click(0);
}

SubscriberFindWindow::~SubscriberFindWindow() = default;

// Each Row becomes one grid row, in which a caption and a control take one column each. Call this
// once per window, since a panel that already has a layout does not accept a second one.
void SubscriberFindWindow::layPanels(const QList<Row>& identity, const QList<Row>& dataMode, int feeColumns)
{
    auto addRows = [this](QGridLayout* g, QWidget* panel, const QList<Row>& rows) {
        for (const Row& cells : rows) {
            // An empty QGridLayout already reports one row, so an untouched grid has to start at
            // row 0 explicitly. Otherwise rowCount() is the next free row: with OptZiLiao in row
            // 0, the first row added goes to 1.
            const int r = g->rowCount() == 1 && !g->itemAtPosition(0, 0) ? 0 : g->rowCount();
            int c = 0;
            for (const Cell& cell : cells) {
                if (!cell.caption.isEmpty())
                    g->addWidget(new QLabel(cell.caption, panel), r, c++);
                if (cell.control) {
                    g->addWidget(cell.control, r, c++);
                    // Boxes that take free text are remembered with their captions for
                    // criteriaTaken(); date boxes and options are left out.
                    if (qobject_cast<QLineEdit*>(cell.control) || qobject_cast<QComboBox*>(cell.control))
                        criteriaBoxes_ << Cell{cell.caption, cell.control};
                    // OptQianFei and OptYiShouFei are put in the chain before dateRows names them
                    // again, so this test keeps them from appearing twice in the tab order.
                    if (!panelChain_.contains(cell.control))
                        panelChain_ << cell.control;
                }
            }
        }
    };
    // Gives the number of columns in the widest row: two controls with captions count 4, a control
    // without a caption counts 1. The hint below the identity rows spans this many.
    auto width = [](const QList<Row>& rows) {
        int most = 0;
        for (const Row& cells : rows) {
            int n = 0;
            for (const Cell& cell : cells)
                n += int(!cell.caption.isEmpty()) + int(cell.control != nullptr);
            most = std::max(most, n);
        }
        return most;
    };

    panelChain_.clear();
    criteriaBoxes_.clear();
    auto* g = new QGridLayout(PicOptions[0]);
    addRows(g, PicOptions[0], identity);
    g->addWidget(Label2, g->rowCount(), 0, 1, width(identity));

    g = new QGridLayout(PicOptions[1]);
    const QList<Row> dateRows = {
        {{QString(), OptQianFei}, {QStringLiteral("终止日期:"), dtpEnd1}, {QStringLiteral("至"), dtpEnd2}},
        {{QString(), OptYiShouFei}, {QStringLiteral("收费日期："), dtpYiShou1}, {QStringLiteral("至"), dtpYiShou2}},
    };
    // Placed before the other rows so that it takes row 0 and addRows() continues beneath it.
    g->addWidget(OptZiLiao, 0, 0, 1, feeColumns);
    panelChain_ << OptZiLiao << OptQianFei << OptYiShouFei;
    addRows(g, PicOptions[1], dataMode);
    addRows(g, PicOptions[1], dateRows);

    g = new QGridLayout(PicOptions[2]);
    addRows(g, PicOptions[2],
            {{{QStringLiteral("安装人员为："), txtAnZhuangRenRuan}, {texts_.typeCaption, cboJiBue}},
             {{texts_.installedCaption, dtpTimeStart}, {QStringLiteral("至:"), dtpEnd}}});
}

// Links neighbours pair by pair: the tab bar, then the panel controls in the order layPanels() met
// them, then the given widgets. If layPanels() has not run, the panel controls are missing from
// the chain.
void SubscriberFindWindow::chainFocus(const QList<QWidget*>& rest)
{
    const QList<QWidget*> chain = QList<QWidget*>{tbsOptions} + panelChain_ + rest;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// All the panels go into the column; hidden ones take no space, so the chosen one appears right
// under the tabs. The returned layout has no parent yet, and the caller must place it in one.
QVBoxLayout* SubscriberFindWindow::criteriaColumn()
{
    auto* column = new QVBoxLayout;
    column->addWidget(tbsOptions);
    for (QWidget* p : PicOptions)
        column->addWidget(p);
    return column;
}

void SubscriberFindWindow::load()
{
    setStatus(QStringLiteral("正在读取数据..."));
    trapped([this] {
        fillLists();
        // Filling a list selects its first entry; a criterion is only what the clerk picks.
        for (QComboBox* c : {cboQiYi, cboJiBue}) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
    });
    const QDate start(1980, 1, 1);
    // Read once, so the three end dates agree even if midnight passes in between. Each range
    // starts out as 1 January 1980 to today.
    const QDate today = Clock::today();
    for (QDateEdit* d : {dtpTimeStart, dtpEnd1, dtpYiShou1})
        d->setDate(start);
    for (QDateEdit* d : {dtpEnd, dtpEnd2, dtpYiShou2})
        d->setDate(today);
    setStatus(QStringLiteral("就绪"));
}

// Shows and enables the panel with this index and turns the others off. An index of -1, which a
// tab bar uses for no tab, turns off all three.
void SubscriberFindWindow::tbsOptions_Click(int index)
{
    for (int i = 0; i < 3; ++i) {
        PicOptions[i]->setVisible(i == index);
        PicOptions[i]->setEnabled(i == index);
    }
}

// Stops at the first refused box, in the order layPanels() recorded them. That box may be on a
// hidden panel, so its tab is brought forward before textTaken() deals with it.
bool SubscriberFindWindow::criteriaTaken()
{
    for (const Cell& box : criteriaBoxes_) {
        if (textRefusal(box.caption, boxText(box.control), TextUse::Condition)) {
            for (int i = 0; i < int(PicOptions.size()); ++i)
                if (PicOptions[i]->isAncestorOf(box.control))
                    tbsOptions->setCurrentIndex(i);
            return textTaken(box.control, box.caption, TextUse::Condition);
        }
    }
    return true;
}

void SubscriberFindWindow::cmdBeginFind_Click()
{
    // A criterion no statement can take is refused before anything is searched.
    if (!criteriaTaken())
        return;
    // The button stays off while the search runs: a long fill lets the event loop run.
    QPointer<SubscriberFindWindow> self(this);
    cmdBeginFind->setEnabled(false);
    const bool says = !texts_.searchingText.isEmpty();
    if (says)
        setStatus(texts_.searchingText);
    WaitCursor wait;
    if (says)
        QCoreApplication::processEvents(); // shows the status text
    // Called before a message box opens, so that the wait cursor does not stay on over it. The
    // cursor is a local object and is restored even if the window has been destroyed; the
    // remaining steps touch members and need the window alive.
    auto done = [&] {
        wait.restore();
        if (!self)
            return;
        cmdBeginFind->setEnabled(true);
        if (says)
            setStatus(QStringLiteral("就绪"));
    };
    try {
        // The processEvents() call above may have let the window be closed and destroyed, so
        // database() is asked only if it still exists.
        Db& db = Db::required(self ? database() : nullptr);
        sFindSql = search(db);
        // From here rFind stays empty until a short result has been listed completely, which
        // includes searches that find nothing or open the viewer.
        rFind.reset();
        // Counted first: a result too long for this window goes to the list viewer, which reads
        // it a page at a time, and is never held here whole.
        const int n = querySource(db, sFindSql.sql, sFindSql.binds)->count();
        if (n == 0) {
            Lvw->clear();
            listReplaced();
            done();
            msgBox(QStringLiteral("没有找到用户!"), Buttons::OK, Icon::Information);
            return;
        }
        // The limit itself still counts as short: if it were 500, then 500 rows would be listed
        // here and 501 would go to the viewer.
        if (n <= texts_.listLimit) {
            // Held by the window once listed: a click while the list fills finds no rows to move.
            auto found = std::make_unique<RecordSet>(db, sFindSql.sql, sFindSql.binds);
            found->moveLast();
            found->moveFirst();
            listReplaced();
            FillListViewFromRecordset(*found, Lvw, texts_.tagNumbers);
            // Filling can run the event loop too, so the window is checked again. If it is gone,
            // the recordset is released with the local pointer and no member is touched.
            if (self) {
                rFind = std::move(found);
                cmdView->setEnabled(true);
                listed();
            }
        } else {
            showInViewer(db);
        }
    } catch (const AppError& e) {
        done();
        ShowError(e);
        return;
    } catch (const std::exception& e) {
        done();
        ShowError(e);
        return;
    }
    done();
}

void SubscriberFindWindow::showInViewer(Db& db)
{
    // The title first: the viewer's count line and printouts carry it.
    fPView& v = fPView::instance();
    v.setStitle(QStringLiteral("用户查询"));
    // The viewer gets a source made from the stored statement and its values, not the rows held in
    // rFind. The same path therefore serves long results and the view button.
    v.doFill(querySource(db, sFindSql.sql, sFindSql.binds));
    v.showViewer();
}

void SubscriberFindWindow::cmdView_Click()
{
    trapped([this] {
        Db* db = database();
        // An empty statement means that no search has produced one yet, so there is nothing to
        // view.
        if (!db || sFindSql.sql.isEmpty())
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
        showInViewer(*db);
    });
}

void SubscriberFindWindow::cmdKong_Click()
{
    // emptying the list only: nothing is read or written
    skipOnFailure([this] {
        // Only the rows are cleared here; the criteria boxes and sFindSql are not touched by this
        // code.
        Lvw->clear();
        listReplaced();
    });
}

void SubscriberFindWindow::Lvw_DblClick()
{
    // showing the texts of a listed row only
    skipOnFailure([&] {
        QTreeWidgetItem* item = Lvw->currentItem();
        if (!item || !item->isSelected())
            return;
        QString text;
        // Starts at 1 because column 0 becomes the title of the message box. Each further column
        // adds a carriage return, its heading and its value.
        for (int i = 1; i < item->columnCount(); ++i)
            text += QChar(13) + Lvw->headerItem()->text(i) + QStringLiteral(" :  ") + item->text(i);
        msgBox(text, Buttons::OK, Icon::Information, item->text(0));
    });
}

void SubscriberFindWindow::sortByColumn(QTreeWidget* list, int column)
{
    // the order of the listed rows only
    skipOnFailure([&] {
        list->header()->setSortIndicatorShown(true);
        sortByHeading(list, column);
    });
}

// The order matters: the menu acts on the active list, so that is set before the check marks are
// brought up to date and the menu opens. Each step has its own guard.
void SubscriberFindWindow::popUp(QTreeWidget* list)
{
    // the list the popup menu acts on only
    skipOnFailure([list] { setActiveList(list); });
    // the menu's check marks only
    skipOnFailure([] { SyncListMenus(); });
    // the popup menu only
    skipOnFailure([list] { popUpListMenu(list); });
}

void SubscriberFindWindow::activated()
{
    setActiveList(Lvw);
    setListTag(Lvw, QStringLiteral("用户查询资料"));
}

// Escape takes the same path as the clear button and leaves the window open.
void SubscriberFindWindow::escape()
{
    cmdKong_Click();
}

void SubscriberFindWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        escape();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Calling the handler directly bypasses the button's disabled state, so it is tested here.
        // Otherwise Enter could start a second search while the first one lets events run.
        if (cmdBeginFind->isEnabled())
            cmdBeginFind_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The right press is not swallowed: after popUp() returns, the base class result lets the tree
// handle it as usual.
bool SubscriberFindWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == Lvw->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
        popUp(Lvw);
    return QWidget::eventFilter(o, e);
}

} // namespace tv
