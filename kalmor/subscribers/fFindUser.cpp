/*
 * Gathers search criteria from three tab pages, turns them into one SQL statement, and shows the
 * subscribers found either in its own list or in the large viewer. The statement and its bound
 * values stay in sFindSql, so the viewer and batch-payment buttons run the last search again
 * rather than read the rows on screen. A search that fits the window also leaves its recordset in
 * rFind, which a row click searches to build the tip line. The clicked row is remembered in
 * itmCurrent, and the edit, delete and work-order buttons pass its key to other windows, so a row
 * must be clicked before they can work.
 */
#include "fFindUser.h"

#include "AppError.h"
#include "Clock.h"
#include "DateBox.h"
#include "Dialogs.h"
#include "FeeContext.h"
#include "FeeStore.h"
#include "Handoffs.h"
#include "ListFill.h"
#include "ListHost.h"
#include "PrintValue.h"
#include "RecordSet.h"
#include "Routines.h"
#include "ServerShared.h"
#include "Shared.h"
#include "SubscriberEnv.h"
#include "fNewUser.h"
#include "fPView.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

// The single window: set by instance(true) and reset by the destructor. As closing deletes the
// window, the next instance(true) builds a new one with fresh criteria.
fFindUser* g_instance = nullptr;
// Takes the rows of the batch button in place of the payment window. While it is empty,
// toPaymentWindow gets them.
fFindUser::BatchReceiver g_receiver;

// Green is the palette text colour of both lists. colourRow paints the row clicked last in red and
// turns the one clicked before it blue, so blue marks rows already looked at.
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Builds a list that has no columns of its own yet. Its header sections must be clickable, because
// QHeaderView emits sectionClicked only then and sorting hangs on that signal. The single empty
// label replaces the "1" Qt would show until a fill sets real headings.
QTreeWidget* reportList(QWidget* parent, const char* name) {
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette p = l->palette();
    p.setColor(QPalette::Text, kGreen);
    p.setColor(QPalette::Base, Qt::white);
    l->setPalette(p);
    l->header()->setSectionsClickable(true);
    l->setHeaderLabels({QString()});
    return l;
}

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = new DateBox(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QLineEdit* textBox(QWidget* parent, const char* name) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

// The box is editable so that the clerk can type a criterion that is not in the list. NoInsert
// keeps Enter from adding the typed text as a new entry.
QComboBox* comboBox(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// The default receiver of the batch hand-off: the payment window and its found-subscribers list.
void toPaymentWindow(const QList<fees::Subscriber>& rows, bool capped) {
    // The found-subscribers list is filled and tied to its payment window before either is shown.
    fees::fPay* pay = fees::fPay::instance();
    fees::fPayFind* find = pay->payFind();
    fillBatchList(*find, rows, capped);
    find->setPayWindow(pay);
    fees::showInMain(pay);
    find->show();
    find->raise();
}

} // namespace

// Copies at most kBatchLimit rows from the start of the recordset, whatever row it stood on, and
// leaves it just after the last row copied. An empty recordset gives an empty list with `capped`
// false. `capped` may be null when the caller does not need it.
QList<fees::Subscriber> batchRows(RecordSet& rs, bool* capped) {
    QList<fees::Subscriber> rows;
    if (capped)
        *capped = false;
    if (rs.recordCount() == 0)
        return rows;
    rs.moveFirst();
    while (!rs.eof()) {
        fees::Subscriber s;
        s.connected = rs.value(QStringLiteral("接通状态"));
        s.huHao = rs.text(QStringLiteral("户号"));
        s.name = rs.text(QStringLiteral("名称"));
        s.region = rs.text(QStringLiteral("区域"));
        s.plate = rs.text(QStringLiteral("有线牌号"));
        s.address = rs.text(QStringLiteral("地址"));
        s.phone = rs.text(QStringLiteral("电话"));
        s.mainSets = rs.text(QStringLiteral("主机数"));
        s.endDate = rs.date(QStringLiteral("终止日期"));
        // These three fields are read only when the result has them. Without the field, the member
        // keeps its default and the row is still listed.
        if (rs.hasField(QStringLiteral("分机数")))
            s.extSets = rs.text(QStringLiteral("分机数"));
        if (rs.hasField(QStringLiteral("用户类型")))
            s.type = rs.text(QStringLiteral("用户类型"));
        if (rs.hasField(QStringLiteral("备注")))
            s.remark = rs.text(QStringLiteral("备注"));
        rows << s;
        rs.moveNext();
        if (rows.size() >= kBatchLimit) {
            // The warning follows the last entry listed, even when no row was left out.
            if (capped)
                *capped = true;
            break;
        }
    }
    return rows;
}

// Loads the rows into the payment side's list, keeps a copy of them in rUser and makes the first
// entry current. The count shown is that of the entries in the list widget after the fill, not the
// size of `rows`.
void fillBatchList(fees::fPayFind& find, const QList<fees::Subscriber>& rows, bool capped) {
    find.fill(rows, true, capped);
    find.rUser = rows;
    if (find.lst->topLevelItemCount() > 0)
        find.lst->setCurrentItem(find.lst->topLevelItem(0));
    find.bTagPaiGong = false;
    find.lblCount->setText(QStringLiteral("共找到 ") + QString::number(find.lst->topLevelItemCount()) +
                           QStringLiteral("位用户。"));
}

// Passing an empty function brings back the default hand-off to the payment window.
void fFindUser::setBatchReceiver(BatchReceiver receiver) {
    g_receiver = std::move(receiver);
}

// Returns null when there is no window and `create` is false. The pointer is set before load()
// runs, so a nested call made during loading finds this window instead of building a second one.
fFindUser* fFindUser::instance(bool create) {
    if (!g_instance && create) {
        g_instance = new fFindUser;
        g_instance->load();
    }
    return g_instance;
}

// Builds the controls and connections only. The pick lists and the starting dates come from
// load(), which instance() calls right afterwards.
fFindUser::fFindUser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fFindUser"));
    setWindowTitle(QStringLiteral("查找用户"));
    // Closing destroys the window instead of hiding it, so a pointer obtained from instance() must
    // not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 640);

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->addTab(QStringLiteral("用户身份"));
    tbsOptions->addTab(QStringLiteral("用户费用"));
    tbsOptions->addTab(QStringLiteral("用户类型"));
    for (int i = 0; i < 3; ++i) {
        PicOptions[i] = new QWidget(this);
        PicOptions[i]->setObjectName(QStringLiteral("PicOptions%1").arg(i));
    }

    // 用户身份
    {
        auto* g = new QGridLayout(PicOptions[0]);
        txtName = textBox(PicOptions[0], "txtName");
        txtHuHao = textBox(PicOptions[0], "txtHuHao");
        cboQiYi = comboBox(PicOptions[0], "cboQiYi");
        txtYouXianBianHao = textBox(PicOptions[0], "txtYouXianBianHao");
        txtDiZhi = textBox(PicOptions[0], "txtDiZhi");
        txtDianHua = textBox(PicOptions[0], "txtDianHua");
        g->addWidget(new QLabel(QStringLiteral("名称包含:"), PicOptions[0]), 0, 0);
        g->addWidget(txtName, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("户号包含："), PicOptions[0]), 0, 2);
        g->addWidget(txtHuHao, 0, 3);
        g->addWidget(new QLabel(QStringLiteral("区 域："), PicOptions[0]), 0, 4);
        g->addWidget(cboQiYi, 0, 5);
        g->addWidget(new QLabel(QStringLiteral("有线牌号:"), PicOptions[0]), 1, 0);
        g->addWidget(txtYouXianBianHao, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("地址包含："), PicOptions[0]), 1, 2);
        g->addWidget(txtDiZhi, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("电话包含："), PicOptions[0]), 1, 4);
        g->addWidget(txtDianHua, 1, 5);
        Label2 =
            new QLabel(QStringLiteral("  提示:当找到的记录数超过2000条时，系统将自动打开大窗口以方便查看。"
                                      "您也可以直接点<查看>按扭查看结果。"),
                       PicOptions[0]);
        Label2->setObjectName(QStringLiteral("Label2"));
        Label2->setWordWrap(true);
        g->addWidget(Label2, 2, 0, 1, 6);
    }
    // 用户费用
    {
        auto* g = new QGridLayout(PicOptions[1]);
        // The three radio buttons share one parent, which makes them exclusive in Qt. With this
        // one checked at the start, exactly one search mode is chosen, and criteria() relies on
        // that.
        OptZiLiao = new QRadioButton(
            QStringLiteral("按如下资料查询(此选项查询条件包含用户身份及用户类型中的内容)："), PicOptions[1]);
        OptZiLiao->setObjectName(QStringLiteral("OptZiLiao"));
        OptQianFei = new QRadioButton(QStringLiteral("服务终止为"), PicOptions[1]);
        OptQianFei->setObjectName(QStringLiteral("OptQianFei"));
        OptYiShouFei = new QRadioButton(QStringLiteral("收费日期为"), PicOptions[1]);
        OptYiShouFei->setObjectName(QStringLiteral("OptYiShouFei"));
        OptZiLiao->setChecked(true);
        cboCalc = comboBox(PicOptions[1], "cboCalc");
        cboCalc->addItems({QStringLiteral("报停"), QStringLiteral("接通中")});
        // No state is preselected, so the connection state limits the search only once the clerk
        // picks or types one.
        cboCalc->setCurrentIndex(-1);
        txtGuangJiHao = textBox(PicOptions[1], "txtGuangJiHao");
        txtZhuJiShu = textBox(PicOptions[1], "txtZhuJiShu");
        txtFenJiShu = textBox(PicOptions[1], "txtFenJiShu");
        dtpEnd1 = datePicker(PicOptions[1], "dtpEnd1");
        dtpEnd2 = datePicker(PicOptions[1], "dtpEnd2");
        dtpYiShou1 = datePicker(PicOptions[1], "dtpYiShou1");
        dtpYiShou2 = datePicker(PicOptions[1], "dtpYiShou2");
        g->addWidget(OptZiLiao, 0, 0, 1, 8);
        g->addWidget(new QLabel(QStringLiteral("接通状态:"), PicOptions[1]), 1, 0);
        g->addWidget(cboCalc, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("光机号"), PicOptions[1]), 1, 2);
        g->addWidget(txtGuangJiHao, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("主机数"), PicOptions[1]), 1, 4);
        g->addWidget(txtZhuJiShu, 1, 5);
        g->addWidget(new QLabel(QStringLiteral("分机数"), PicOptions[1]), 1, 6);
        g->addWidget(txtFenJiShu, 1, 7);
        g->addWidget(OptQianFei, 2, 0);
        g->addWidget(new QLabel(QStringLiteral("终止日期:"), PicOptions[1]), 2, 1);
        g->addWidget(dtpEnd1, 2, 2);
        g->addWidget(new QLabel(QStringLiteral("至"), PicOptions[1]), 2, 3);
        g->addWidget(dtpEnd2, 2, 4);
        g->addWidget(OptYiShouFei, 3, 0);
        g->addWidget(new QLabel(QStringLiteral("收费日期："), PicOptions[1]), 3, 1);
        g->addWidget(dtpYiShou1, 3, 2);
        g->addWidget(new QLabel(QStringLiteral("至"), PicOptions[1]), 3, 3);
        g->addWidget(dtpYiShou2, 3, 4);
    }
    // 用户类型
    {
        auto* g = new QGridLayout(PicOptions[2]);
        txtAnZhuangRenRuan = textBox(PicOptions[2], "txtAnZhuangRenRuan");
        cboJiBue = comboBox(PicOptions[2], "cboJiBue");
        dtpTimeStart = datePicker(PicOptions[2], "dtpTimeStart");
        dtpEnd = datePicker(PicOptions[2], "dtpEnd");
        g->addWidget(new QLabel(QStringLiteral("安装人员为："), PicOptions[2]), 0, 0);
        g->addWidget(txtAnZhuangRenRuan, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("用户类型为:"), PicOptions[2]), 0, 2);
        g->addWidget(cboJiBue, 0, 3);
        g->addWidget(new QLabel(QStringLiteral("报装日期起:"), PicOptions[2]), 1, 0);
        g->addWidget(dtpTimeStart, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("至:"), PicOptions[2]), 1, 2);
        g->addWidget(dtpEnd, 1, 3);
    }

    Lvw = reportList(this, "Lvw");
    lblTip = new QLabel(QStringLiteral("在列表选中用户查看该用户资料。"), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    LvwYeWu = reportList(this, "LvwYeWu");
    // Mouse events of an item view arrive at its viewport, not at the view itself, so the filter
    // for the right-click menus goes there. Both lists must exist by now, as eventFilter compares
    // against each of them.
    Lvw->viewport()->installEventFilter(this);
    LvwYeWu->viewport()->installEventFilter(this);

    auto* buttons = new QGridLayout;
    // Creates a button with its describing label to the left and puts both in a new row below
    // those already there, so the order of the calls is the order on screen.
    auto addButton = [&](QPushButton*& b, const char* name, const QString& caption, const QString& label) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        const int r = buttons->rowCount();
        buttons->addWidget(new QLabel(label, this), r, 0, Qt::AlignRight);
        buttons->addWidget(b, r, 1);
    };
    addButton(cmdBeginFind, "cmdBeginFind", QStringLiteral("开始查找"),
              QStringLiteral("查找符合条件的用户："));
    addButton(cmdKong, "cmdKong", QStringLiteral("清空列表(&L)"), QStringLiteral("清空列表(可以按ESC)："));
    addButton(cmdView, "cmdView", QStringLiteral("大窗视图(&V)"), QStringLiteral("在大窗口中查看用户："));
    addButton(cmdYeWu, "cmdYeWu", QStringLiteral("增加业务(&Y)"),
              QStringLiteral("为选中的用户办理(报停，迁户等)业务："));
    addButton(cmdSouFei, "cmdSouFei", QStringLiteral("增加收费(&S)"),
              QStringLiteral("将列表中所有用户增加到批量收费窗口中："));
    addButton(cmdEdit, "cmdEdit", QStringLiteral("修改资料(&E)"), QStringLiteral("修改被选中用户的资料："));
    addButton(cmdDelete, "cmdDelete", QStringLiteral("删除用户(&D)"),
              QStringLiteral("删除被选中用户的资料："));
    // The empty row after the last button takes all the spare height, which keeps the buttons
    // together at the top.
    buttons->setRowStretch(buttons->rowCount(), 1);
    cmdBeginFind->setDefault(true);
    // These wait for something to act on: a search that fills the list enables cmdView and
    // cmdSouFei, and a click on a row enables the other three.
    for (QPushButton* b : {cmdView, cmdYeWu, cmdSouFei, cmdEdit, cmdDelete})
        b->setEnabled(false);

    auto* left = new QVBoxLayout;
    left->addWidget(tbsOptions);
    for (QWidget* p : PicOptions)
        left->addWidget(p);
    left->addWidget(Lvw, 3);
    left->addWidget(lblTip);
    left->addWidget(LvwYeWu, 1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    // A mouse click on another tab raises both signals, while changing tabs by keyboard raises
    // only currentChanged. Showing the same page twice changes nothing, so both may lead to the
    // same handler.
    connect(tbsOptions, &QTabBar::tabBarClicked, this,
            [this](int i) { trapped([&] { tbsOptions_Click(i); }); });
    connect(tbsOptions, &QTabBar::currentChanged, this,
            [this](int i) { trapped([&] { tbsOptions_Click(i); }); });
    connect(cmdBeginFind, &QPushButton::clicked, this, [this] { cmdBeginFind_Click(); });
    connect(cmdKong, &QPushButton::clicked, this, [this] { cmdKong_Click(); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdYeWu, &QPushButton::clicked, this, [this] { cmdYeWu_Click(); });
    connect(cmdSouFei, &QPushButton::clicked, this, [this] { cmdSouFei_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(Lvw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { Lvw_ItemClick(it); });
    connect(Lvw, &QTreeWidget::itemDoubleClicked, this, [this] { Lvw_DblClick(); });
    connect(Lvw->header(), &QHeaderView::sectionClicked, this, [this](int c) { Lvw_ColumnClick(Lvw, c); });
    connect(LvwYeWu->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { Lvw_ColumnClick(LvwYeWu, c); });

    // The first tab became current while the tabs were being added, before the signals were
    // connected, so its page has to be shown by hand. Without this call all three pages would be
    // visible at once.
    tbsOptions_Click(0);
}

// The check keeps an instance that was constructed directly from clearing the pointer to the
// shared one.
fFindUser::~fFindUser() {
    if (g_instance == this)
        g_instance = nullptr;
}

// Fills the region and type boxes from recordsets that are already open. When one of them is
// missing, its box stays without entries and can still be typed into.
void fFindUser::load() {
    trapped([this] {
        envStatus(QStringLiteral("正在读取数据..."));
        if (RecordSet* areas = subscriberEnv().rsAreas)
            FillComboFromRecordset(*areas, cboQiYi, QStringLiteral("名称"));
        if (RecordSet* types = ServerShared::rsUserType.get())
            FillComboFromRecordset(*types, cboJiBue, QStringLiteral("类型名称"));
        // Filling a list selects its first entry; a criterion is only what the clerk picks.
        for (QComboBox* c : {cboQiYi, cboJiBue}) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
        // All three date ranges start as 1980-01-01 to today. Today is read once, here, and the
        // clear button leaves the dates alone.
        const QDate start(1980, 1, 1);
        const QDate today = Clock::today();
        dtpTimeStart->setDate(start);
        dtpEnd1->setDate(start);
        dtpYiShou1->setDate(start);
        dtpEnd->setDate(today);
        dtpEnd2->setDate(today);
        dtpYiShou2->setDate(today);
        envStatus(QStringLiteral("就绪"));
    });
}

// Reads all three pages, including the two that are hidden, and passes the text on exactly as
// typed. Which of the values count for the chosen mode is left to buildSearch.
SearchCriteria fFindUser::criteria() const {
    SearchCriteria c;
    c.name = txtName->text();
    c.huHao = txtHuHao->text();
    c.jiBue = cboJiBue->currentText();
    c.plate = txtYouXianBianHao->text();
    c.qiYi = cboQiYi->currentText();
    c.diZhi = txtDiZhi->text();
    c.dianHua = txtDianHua->text();
    c.anZhuang = txtAnZhuangRenRuan->text();
    // One radio button is checked at any time, so when it is neither of the two tested here it
    // must be OptQianFei, the search by end date.
    c.mode = OptZiLiao->isChecked()      ? SearchMode::ZiLiao
             : OptYiShouFei->isChecked() ? SearchMode::YiShouFei
                                         : SearchMode::ZhongZhi;
    c.timeStart = dtpTimeStart->date();
    c.timeEnd = dtpEnd->date();
    c.calc = cboCalc->currentText();
    c.guangJi = txtGuangJiHao->text();
    c.zhuJi = txtZhuJiShu->text();
    c.fenJi = txtFenJiShu->text();
    c.end1 = dtpEnd1->date();
    c.end2 = dtpEnd2->date();
    c.yiShou1 = dtpYiShou1->date();
    c.yiShou2 = dtpYiShou2->date();
    return c;
}

// Shows one page and hides the others. What was entered on a hidden page stays there and still
// goes into criteria().
void fFindUser::tbsOptions_Click(int index) {
    for (int i = 0; i < 3; ++i) {
        PicOptions[i]->setVisible(i == index);
        PicOptions[i]->setEnabled(i == index);
    }
}

// Counts the matches first and then chooses where to show them. It has its own try block because
// the wait cursor and the status text must be put back before an error message appears.
void fFindUser::cmdBeginFind_Click() {
    envStatus(QStringLiteral("正在查询数据,请稍候...."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the status text and the wait cursor appear before the query blocks the event loop.
    QCoreApplication::processEvents();
    // Generic so that ShowError receives the exception with the type it was caught as. Every way
    // out of the search must restore the cursor exactly once, because Qt stacks override cursors.
    auto fail = [](const auto& e) {
        QApplication::restoreOverrideCursor();
        envStatus(QStringLiteral("就绪"));
        ShowError(e);
    };
    try {
        Db* cnn = subscriberEnv().cnn;
        if (!cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
        // Kept in a member because cmdView and cmdSouFei run the same statement with the same
        // bound values later, even if the clerk has changed the criteria since.
        sFindSql = buildSearch(criteria(), *cnn);
        rFind.reset();
        // Counted first: a result too long for this window goes to the list viewer, which reads
        // it a page at a time, and is never held here whole.
        std::shared_ptr<ListSource> source = querySource(*cnn, sFindSql.sql, sFindSql.binds);
        const int n = source->count();
        if (n == 0) {
            Lvw->clear();
            // clear() deleted the items, so the remembered row must be forgotten with them.
            itmCurrent = nullptr;
            envStatus(QStringLiteral("就绪"));
            // Restored before the message box, which would otherwise wait for its answer under the
            // busy cursor. This branch returns early and does not reach the common restore at the
            // end.
            QApplication::restoreOverrideCursor();
            msgBox(QStringLiteral("没有找到用户!"), Buttons::OK, Icon::Information);
            return;
        }
        // The bound is inclusive: 2000 matches are listed here, 2001 go to the viewer. The hint in
        // Label2 names the same number and has to change with it.
        if (n <= 2000) {
            rFind = std::make_unique<RecordSet>(*cnn, sFindSql.sql, sFindSql.binds);
            rFind->moveLast();
            rFind->moveFirst();
            // Dropped before the refill, so that no button acts on a row left from the previous
            // search.
            itmCurrent = nullptr;
            FillListViewFromRecordset(*rFind, Lvw, true);
            cmdView->setEnabled(true);
            cmdSouFei->setEnabled(true);
        } else {
            // Named before it is filled: the count line takes the title the viewer has then.
            fPView& v = fPView::instance();
            v.setStitle(QStringLiteral("用户查询"));
            v.doFill(source);
            v.showViewer();
        }
    } catch (const AppError& e) {
        fail(e);
        return;
    } catch (const std::exception& e) {
        fail(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    envStatus(QStringLiteral("就绪"));
}

// Colours every column of the row but makes only the first one bold.
void fFindUser::colourRow(QTreeWidgetItem* item, const QColor& colour, bool bold) {
    QFont f = item->font(0);
    f.setBold(bold);
    item->setFont(0, f);
    for (int c = 0; c < item->columnCount(); ++c)
        item->setForeground(c, colour);
}

// Marks the clicked row and then builds the tip line in steps: connection state and end date, work
// order, remark. Each step runs under its own skipOnFailure and adds to the shared `tip`, so one
// that fails leaves the text of the earlier ones standing. A `return` inside a step ends only that
// step.
void fFindUser::Lvw_ItemClick(QTreeWidgetItem* item) {
    if (!item)
        return;
    skipOnFailure([&] {
        // The old row is looked up by its pointer before it is touched, so one no longer in the
        // list is left alone. It turns blue before the clicked row turns red: clicking the same
        // row twice therefore ends in red, not blue.
        if (itmCurrent && Lvw->indexOfTopLevelItem(itmCurrent) >= 0)
            colourRow(itmCurrent, kBlue, false);
        colourRow(item, kRed, true);
        itmCurrent = item;
    });
    cmdEdit->setEnabled(true);
    cmdYeWu->setEnabled(true);
    cmdDelete->setEnabled(true);

    // The first column has to show the 户号, since its text is the key for the lookups below.
    const QString key = item->text(0);
    QString tip;
    bool found = false;
    skipOnFailure([&] {
        if (!rFind || rFind->recordCount() == 0)
            return;
        // Moves rFind to the subscriber's row. The later steps read the state, end date and remark
        // from that position, so nothing may move it in between.
        found = rFind->findFirst(QStringLiteral("户号"), key);
        if (!found) {
            lblTip->setStyleSheet(QStringLiteral("color: black"));
            lblTip->setText(QStringLiteral("在列表选中用户查看该用户资料?"));
        }
    });
    if (!found)
        return;
    skipOnFailure([&] {
        // The connection state goes by one of two field names, depending on what the result
        // contains.
        const QString column = rFind->hasField(QStringLiteral("是否接通")) ? QStringLiteral("是否接通")
                                                                           : QStringLiteral("接通状态");
        const bool on = rFind->flag(column);
        tip = on ? QStringLiteral("接通中；") : QStringLiteral("已报停；");
        lblTip->setStyleSheet(on ? QStringLiteral("color: black") : QStringLiteral("color: rgb(255, 0, 0)"));
        // Shown before the end date is read, so the state remains visible if that read fails.
        lblTip->setText(tip);
        tip += QStringLiteral(" 有效服务期限至  ") + shortDate(rFind->date(QStringLiteral("终止日期")));
        lblTip->setText(tip);
    });
    skipOnFailure([&] {
        RecordSet* projects = ServerShared::rsProjects.get();
        if (!projects || projects->recordCount() == 0)
            return;
        // Looks for the subscriber in the shared work-order recordset, and the tip uses the first
        // match in that recordset's order. With no match the lower list is emptied, so it does not
        // go on showing the orders of the subscriber clicked before.
        if (!projects->findFirst(QStringLiteral("户号"), key)) {
            LvwYeWu->clear();
            return;
        }
        const QDateTime when = projects->dateTime(QStringLiteral("受理时间"));
        tip += QStringLiteral("；  ") + projects->text(QStringLiteral("业务类型")) + QStringLiteral("日期:") +
               shortDateTime(when);
        lblTip->setText(tip);
        Db* cnn = subscriberEnv().cnn;
        if (!cnn)
            return;
        // The lower list needs the subscriber's work orders as rows of their own, so they are
        // queried separately instead of being picked out of the shared recordset.
        const SearchStatement s = workOrdersOf(key);
        RecordSet orders(*cnn, s.sql, s.binds);
        FillListViewFromRecordset(orders, LvwYeWu, true);
    });
    // A step of its own, so the remark also appears for a subscriber without work orders.
    skipOnFailure([&] {
        tip += QStringLiteral("  备注:") + rFind->text(QStringLiteral("备注"));
        lblTip->setText(tip);
    });
}

// Shows the row as a message with one "heading : value" line per column. The loop starts at 1
// because column 0 serves as the title. The current item need not be the selected one in Qt, hence
// the second check.
void fFindUser::Lvw_DblClick() {
    skipOnFailure([&] {
        QTreeWidgetItem* item = Lvw->currentItem();
        if (!item || !item->isSelected())
            return;
        QString text;
        for (int i = 1; i < item->columnCount(); ++i)
            text += QChar(13) + Lvw->headerItem()->text(i) + QStringLiteral(" :  ") + item->text(i);
        msgBox(text, Buttons::OK, Icon::Information, item->text(0));
    });
}

// Each list has one direction for all its columns, and every click flips it, also on a different
// column. After an ascending sort by column 0, for example, a click on column 2 sorts that column
// descending.
void fFindUser::Lvw_ColumnClick(QTreeWidget* list, int column) {
    skipOnFailure([&] {
        Qt::SortOrder& order = list == LvwYeWu ? yeWuOrder_ : lvwOrder_;
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        list->sortItems(column, order);
        list->header()->setSortIndicatorShown(true);
        list->header()->setSortIndicator(column, order);
    });
}

// The key of the marked row, taken from the tag stored on its first column and not from the text
// shown. It throws when no row is marked. That can happen with the buttons enabled, because a new
// search forgets the row without disabling them.
QString fFindUser::currentKey() const {
    if (!itmCurrent)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
    return itmCurrent->data(0, kItemTagRole).toString();
}

// The account window does the editing. It is brought up only when it has found the subscriber,
// since EditZiLiao works on the one FindUser loaded.
void fFindUser::cmdEdit_Click() {
    trapped([this] {
        const QString key = currentKey();
        fNewUser* w = fNewUser::instance();
        if (w && w->FindUser(key)) {
            envShowChild(w);
            w->setFocus();
            w->EditZiLiao(false);
        }
    });
}

// Works like cmdEdit_Click: FindUser must succeed first, because DelRecordset takes no key and
// acts on the subscriber the account window holds.
void fFindUser::cmdDelete_Click() {
    trapped([this] {
        const QString key = currentKey();
        fNewUser* w = fNewUser::instance();
        if (!w || !w->FindUser(key))
            return;
        envShowChild(w);
        w->setFocus();
        w->DelRecordset();
    });
}

// The key is read first, so a missing selection is reported before a missing work-order window.
void fFindUser::cmdYeWu_Click() {
    trapped([this] {
        const QString key = currentKey();
        WorkOrderHandoff* w = workOrderHandoff();
        if (!w) {
            msgBox(workOrderWindowMissingText(), Buttons::OK, Icon::Information);
            return;
        }
        w->startWorkOrder(key, true);
    });
}

// Hands over the result of the last search, not just the marked row. The statement is run again,
// so the batch has the register as it is now, in the order of the query and not as sorted on
// screen. The new recordset replaces rFind, and later row clicks look up their subscriber in it.
void fFindUser::cmdSouFei_Click() {
    trapped([this] {
        Db* cnn = subscriberEnv().cnn;
        if (!cnn || sFindSql.sql.isEmpty())
            throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
        rFind.reset();
        rFind = std::make_unique<RecordSet>(*cnn, sFindSql.sql, sFindSql.binds);
        // With nobody left in the result, nothing is handed over and no window opens.
        if (rFind->recordCount() == 0)
            return;
        bool capped = false;
        const QList<fees::Subscriber> rows = batchRows(*rFind, &capped);
        if (g_receiver)
            g_receiver(rows, capped);
        else
            toPaymentWindow(rows, capped);
    });
}

// Opens the last search in the viewer whatever its size, so a result short enough for the list can
// be seen there too. Before the first search there is no statement, and the call ends in an error.
void fFindUser::cmdView_Click() {
    trapped([this] {
        Db* cnn = subscriberEnv().cnn;
        if (!cnn || sFindSql.sql.isEmpty())
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
        fPView& v = fPView::instance();
        v.setStitle(QStringLiteral("用户查询"));
        v.doFill(querySource(*cnn, sFindSql.sql, sFindSql.binds));
        v.showViewer();
    });
}

// Empties the list and the typed criteria. The date ranges and the chosen search mode stay as they
// are. cmdView is not disabled either: sFindSql survives, so the last search can still be opened
// in the viewer.
void fFindUser::cmdKong_Click() {
    trapped([this] {
        Lvw->clear();
        itmCurrent = nullptr;
        for (QPushButton* b : {cmdEdit, cmdYeWu, cmdSouFei, cmdDelete})
            b->setEnabled(false);
        for (QLineEdit* t : {txtAnZhuangRenRuan, txtDianHua, txtDiZhi, txtFenJiShu, txtGuangJiHao, txtHuHao,
                             txtName, txtYouXianBianHao, txtZhuJiShu})
            t->clear();
        cboCalc->setCurrentIndex(-1);
        cboCalc->setEditText(QString());
        cboJiBue->setCurrentIndex(-1);
        cboJiBue->setEditText(QString());
        cboQiYi->setEditText(QString());
    });
}

// Makes the search result the active list again, for example after a right click in the lower list
// had made that one active.
void fFindUser::activated() {
    setActiveList(Lvw);
    setListTag(Lvw, QStringLiteral("用户查询资料"));
}

// Receives the keys that the focused control did not use. A line edit passes Enter on to its
// parent, which is how Enter in a criterion starts the search. A plain QWidget, unlike a QDialog,
// does not press a default button by itself.
void fFindUser::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        cmdKong_Click();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdBeginFind_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void fFindUser::closeEvent(QCloseEvent* e) {
    e->accept();
}

// Opens the menu of whichever list was right-clicked, after making that list the active one. The
// filter runs before the view handles the press, so the row under the mouse is not yet current
// when the menu is requested. The event is then passed on, and the view still reacts to the click.
bool fFindUser::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        if (o == Lvw->viewport()) {
            skipOnFailure([this] {
                setActiveList(Lvw);
                popUpListMenu(Lvw);
            });
        } else if (o == LvwYeWu->viewport()) {
            skipOnFailure([this] {
                setActiveList(LvwYeWu);
                setListTag(LvwYeWu, QStringLiteral("业务资料"));
                popUpListMenu(LvwYeWu);
            });
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace tv
