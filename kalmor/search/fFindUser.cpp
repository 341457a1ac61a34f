/*
 * Runs the clerk's subscriber search window: it turns the boxes into a bound statement, shows
 * details of a clicked row and hands subscribers on to the account, work-order and payment
 * windows. The found rows are held in rFind, and a click looks its row up there by 户号 to build the
 * tip line, then reads that subscriber's work orders from the database. The buttons for one
 * subscriber work on itmCurrent, so a row must be clicked first. The batch hand-off needs no row:
 * it runs the statement kept in sFindSql again and passes on at most kBatchLimit entries.
 */
#include "fFindUser.h"

#include "AppError.h"
#include "Db.h"
#include "Dialogs.h"
#include "FeeContext.h"
#include "FeeStore.h"
#include "Handoffs.h"
#include "ListFill.h"
#include "ListHost.h"
#include "ListTable.h"
#include "RecordSet.h"
#include "Routines.h"
#include "ServerShared.h"
#include "SubscriberEnv.h"
#include "fNewUser.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::kalmor {

namespace {

// The one search window: set by instance() and cleared by the destructor, so it does not outlive
// the window it points to.
fFindUser* g_instance = nullptr;
// While this is empty, cmdSouFei_Click sends its rows to the payment window instead.
fFindUser::BatchReceiver g_receiver;

// Row colours by state: green for a row not clicked yet, red for the current one, blue for one
// clicked earlier.
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Dark green on white, so that the rows clicked earlier stand out in blue.
void greenOnWhite(QTreeWidget* l)
{
    // The green is set in the palette and not on the items, so it is only the default: a
    // foreground that colourRow gives an item takes precedence over it.
    QPalette p = l->palette();
    p.setColor(QPalette::Text, kGreen);
    p.setColor(QPalette::Base, Qt::white);
    l->setPalette(p);
}

// The default receiver of the batch hand-off: the payment window and its found-subscribers list.
void toPaymentWindow(const QList<kalmor::Subscriber>& rows, bool capped)
{
    kalmor::fPay* pay = kalmor::fPay::instance();
    kalmor::fPayFind* find = pay->payFind();
    // The list is filled and tied to its payment window before either is shown, so the clerk does
    // not see it empty.
    fillBatchList(*find, rows, capped);
    find->setPayWindow(pay);
    kalmor::showInMain(pay);
    find->show();
    find->raise();
}

} // namespace

// Copies the rows of a result into plain entries, stopping at kBatchLimit. The entries no longer
// depend on the record set, which may be replaced afterwards. `capped` may be null when the caller
// does not need to know whether the limit was reached.
QList<kalmor::Subscriber> batchRows(RecordSet& rs, bool* capped)
{
    QList<kalmor::Subscriber> rows;
    // Reset before the early return, so an empty result also leaves the caller with a definite
    // answer.
    if (capped)
        *capped = false;
    if (rs.recordCount() == 0)
        return rows;
    rs.moveFirst();
    while (!rs.eof()) {
        kalmor::Subscriber s;
        s.connected = rs.value(QStringLiteral("接通状态"));
        s.huHao = rs.text(QStringLiteral("户号"));
        s.name = rs.text(QStringLiteral("名称"));
        s.region = rs.text(QStringLiteral("区域"));
        s.plate = rs.text(QStringLiteral("有线牌号"));
        s.address = rs.text(QStringLiteral("地址"));
        s.phone = rs.text(QStringLiteral("电话"));
        s.mainSets = rs.text(QStringLiteral("主机数"));
        s.endDate = rs.date(QStringLiteral("终止日期"));
        // These last three columns are optional: the statement for a charge-date search, for one,
        // selects neither 分机数 nor 用户类型. A column that is absent leaves the entry's field at its
        // default.
        if (rs.hasField(QStringLiteral("分机数")))
            s.extSets = rs.text(QStringLiteral("分机数"));
        if (rs.hasField(QStringLiteral("用户类型")))
            s.type = rs.text(QStringLiteral("用户类型"));
        if (rs.hasField(QStringLiteral("备注")))
            s.remark = rs.text(QStringLiteral("备注"));
        rows << s;
        rs.moveNext();
        // Tested after the row is added, so exactly kBatchLimit rows already set `capped`, while
        // one row fewer ends the loop at eof with it still false.
        if (rows.size() >= kBatchLimit) {
            // The warning follows the last entry listed, even when no row was left out.
            if (capped)
                *capped = true;
            break;
        }
    }
    return rows;
}

void fillBatchList(kalmor::fPayFind& find, const QList<kalmor::Subscriber>& rows, bool capped)
{
    find.listForPayment(rows, capped);
}

// Replaces the target of the batch hand-off for the whole program, not for one window. Passing an
// empty receiver brings the payment window back.
void fFindUser::setBatchReceiver(BatchReceiver receiver)
{
    g_receiver = std::move(receiver);
}

fFindUser::fFindUser(QWidget* parent)
    : SubscriberFindWindow(
          Texts{
              .size = {900, 640},
              .hint = QStringLiteral("  提示:当找到的记录数超过2000条时，系统将自动打开大窗口以方便查看。"
                                     "您也可以直接点<查看>按扭查看结果。"),
              .byEndDate = QStringLiteral("服务终止为"),
              .byChargeDate = QStringLiteral("收费日期为"),
              .connection = {QStringLiteral("报停"), QStringLiteral("接通中")},
              .typeCaption = QStringLiteral("用户类型为:"),
              .installedCaption = QStringLiteral("报装日期起:"),
              .findCaption = QStringLiteral("开始查找"),
              .clearCaption = QStringLiteral("清空列表(&L)"),
              .viewCaption = QStringLiteral("大窗视图(&V)"),
              .listLimit = 2000,
              .tagNumbers = true,
              .searchingText = QStringLiteral("正在查询数据,请稍候...."),
          },
          parent)
{
    // These four boxes belong to this window alone and must exist before layPanels places them.
    txtHuHao = textBox(PicOptions[0], "txtHuHao");
    txtGuangJiHao = textBox(PicOptions[1], "txtGuangJiHao");
    txtZhuJiShu = textBox(PicOptions[1], "txtZhuJiShu");
    txtFenJiShu = textBox(PicOptions[1], "txtFenJiShu");
    layPanels({{{QStringLiteral("名称包含:"), txtName}, {QStringLiteral("户号包含："), txtHuHao},
                {QStringLiteral("区 域："), cboQiYi}},
               {{QStringLiteral("有线牌号:"), txtYouXianBianHao}, {QStringLiteral("地址包含："), txtDiZhi},
                {QStringLiteral("电话包含："), txtDianHua}}},
              {{{QStringLiteral("接通状态:"), cboCalc}, {QStringLiteral("光机号"), txtGuangJiHao},
                {QStringLiteral("主机数"), txtZhuJiShu}, {QStringLiteral("分机数"), txtFenJiShu}}},
              8);

    greenOnWhite(Lvw);
    lblTip = new QLabel(QStringLiteral("在列表选中用户查看该用户资料。"), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    LvwYeWu = reportList(this, "LvwYeWu");
    greenOnWhite(LvwYeWu);
    // Mouse presses in a tree reach its viewport, not the tree widget, so the filter has to sit
    // there; eventFilter compares against the same object.
    LvwYeWu->viewport()->installEventFilter(this);

    // Each button with a label to its left saying what it does.
    auto* buttons = new QGridLayout;
    auto place = [&](QPushButton* b, const QString& label) {
        // The row number is read before anything is added, so label and button share one new row.
        // An empty grid already counts one row, so the first pair lands in row 1 and the next in
        // row 2.
        const int r = buttons->rowCount();
        buttons->addWidget(new QLabel(label, this), r, 0, Qt::AlignRight);
        buttons->addWidget(b, r, 1);
    };
    // Takes the member pointer by reference, so the new button is stored in it. The button starts
    // disabled: listed() enables cmdSouFei, and Lvw_ItemClick enables the other three.
    auto addButton = [&](QPushButton*& b, const char* name, const QString& caption, const QString& label) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(false);
        place(b, label);
    };
    place(cmdBeginFind, QStringLiteral("查找符合条件的用户："));
    place(cmdKong, QStringLiteral("清空列表(可以按ESC)："));
    place(cmdView, QStringLiteral("在大窗口中查看用户："));
    addButton(cmdYeWu, "cmdYeWu", QStringLiteral("增加业务(&Y)"), QStringLiteral("为选中的用户办理(报停，迁户等)业务："));
    addButton(cmdSouFei, "cmdSouFei", QStringLiteral("增加收费(&F)"),
              QStringLiteral("将列表中所有用户增加到批量收费窗口中："));
    addButton(cmdEdit, "cmdEdit", QStringLiteral("修改资料(&E)"), QStringLiteral("修改被选中用户的资料："));
    addButton(cmdDelete, "cmdDelete", QStringLiteral("删除用户(&D)"), QStringLiteral("删除被选中用户的资料："));
    // The empty row after the last button takes the spare height, which keeps the buttons together
    // at the top.
    buttons->setRowStretch(buttons->rowCount(), 1);

    auto* left = criteriaColumn();
    left->addWidget(Lvw, 3);
    left->addWidget(lblTip);
    left->addWidget(LvwYeWu, 1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    chainFocus({Lvw, LvwYeWu, cmdBeginFind, cmdKong, cmdView, cmdYeWu, cmdSouFei, cmdEdit, cmdDelete});

    connect(cmdYeWu, &QPushButton::clicked, this, [this] { cmdYeWu_Click(); });
    connect(cmdSouFei, &QPushButton::clicked, this, [this] { cmdSouFei_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(Lvw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { Lvw_ItemClick(it); });
    connect(LvwYeWu->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { sortByColumn(LvwYeWu, c); });
}

// Clears the pointer only when it is this window's, so that the next instance() builds a new
// window instead of returning a destroyed one.
fFindUser::~fFindUser()
{
    if (g_instance == this)
        g_instance = nullptr;
}

// With `create` false this only looks, and returns null when no window exists. The pointer is set
// before load(), so a call to instance() made while loading gets this window and not a second one.
fFindUser* fFindUser::instance(bool create)
{
    if (!g_instance && create) {
        g_instance = new fFindUser;
        g_instance->load();
    }
    return g_instance;
}

// Asked of the environment on each call and not kept, so a changed connection is picked up. It can
// be null, which cmdSouFei_Click tests for.
Db* fFindUser::database()
{
    return subscriberEnv().cnn;
}

void fFindUser::setStatus(const QString& text)
{
    envStatus(text);
}

// A record set that is not there leaves its combo box as it is; the other one is still filled.
void fFindUser::fillLists()
{
    if (RecordSet* areas = subscriberEnv().rsAreas)
        FillComboFromRecordset(*areas, cboQiYi, QStringLiteral("名称"));
    if (RecordSet* types = ServerShared::rsUserType.get())
        FillComboFromRecordset(*types, cboJiBue, QStringLiteral("类型名称"));
}

// Each pair ties an edit box to the criterion that receives its text. A new box of this window
// needs its pair here and its condition in buildSearch, or the search ignores it.
SearchCriteria fFindUser::criteria() const
{
    return readCriteria<SearchCriteria>(SearchMode::ZhongZhi,
                                        {{txtHuHao, &SearchCriteria::huHao}, {txtYouXianBianHao, &SearchCriteria::plate},
                                         {txtGuangJiHao, &SearchCriteria::guangJi}, {txtZhuJiShu, &SearchCriteria::zhuJi},
                                         {txtFenJiShu, &SearchCriteria::fenJi}});
}

SearchStatement fFindUser::search(Db& db) const
{
    return buildSearch(criteria(), db);
}

// The batch button works on the whole result and needs no selected row, so it is enabled here and
// not by a click.
void fFindUser::listed()
{
    cmdSouFei->setEnabled(true);
}

// The colour goes to every column, the bold type to the first column only.
void fFindUser::colourRow(QTreeWidgetItem* item, const QColor& colour, bool bold)
{
    QFont f = item->font(0);
    f.setBold(bold);
    item->setFont(0, f);
    for (int c = 0; c < item->columnCount(); ++c)
        item->setForeground(c, colour);
}

// Makes the row current and builds the tip line in stages: state, end date, latest work-order
// text, remark. `tip` carries the text from stage to stage and the label is set after each, so a
// failure in one stage keeps what the earlier ones showed.
void fFindUser::Lvw_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // the rows' colours only
    skipOnFailure([&] {
        // The old pointer is looked up among the rows now listed before it is used, because a
        // refilled list has deleted its former items. Clicking the current row again turns it blue
        // and then red, so it ends red.
        if (itmCurrent && Lvw->indexOfTopLevelItem(itmCurrent) >= 0)
            colourRow(itmCurrent, kBlue, false);
        colourRow(item, kRed, true);
        itmCurrent = item;
    });
    cmdEdit->setEnabled(true);
    cmdYeWu->setEnabled(true);
    cmdDelete->setEnabled(true);

    const QString key = item->text(0);
    QString tip;
    bool found = false;
    // the found rows are held: only the tip line waits on this
    skipOnFailure([&] {
        // This leaves only the lambda; `found` stays false and the method ends below, with the tip
        // line and work orders untouched.
        if (!rFind || rFind->recordCount() == 0)
            return;
        // The match goes by number, not by the row clicked: a charge-date search can list one
        // subscriber several times. The found row stays current in rFind for the stages below.
        found = rFind->findFirst(QStringLiteral("户号"), key);
        if (!found) {
            lblTip->setStyleSheet(QStringLiteral("color: black"));
            lblTip->setText(QStringLiteral("在列表选中用户查看该用户资料?"));
        }
    });
    if (!found)
        return;
    // the tip line from the held found row only
    skipOnFailure([&] {
        // The charge-date statement returns 接通状态 under the name 是否接通; the other searches select
        // the columns under their own names.
        const QString column = rFind->hasField(QStringLiteral("是否接通")) ? QStringLiteral("是否接通")
                                                                           : QStringLiteral("接通状态");
        const bool on = rFind->flag(column);
        tip = on ? QStringLiteral("接通中；") : QStringLiteral("已报停；");
        lblTip->setStyleSheet(on ? QStringLiteral("color: black") : QStringLiteral("color: rgb(255, 0, 0)"));
        lblTip->setText(tip);
        // Dates read as the lists show them (2026-12-02, 2026-12-02 09:30:00), alike on both
        // databases.
        tip += QStringLiteral(" 有效服务期限至  ") + defaultText(rFind->value(QStringLiteral("终止日期")), FieldKind::Date);
        lblTip->setText(tip);
    });
    // His work orders, or none: when they cannot be read the clerk is told why, and no other
    // subscriber's work orders stay listed under him.
    try {
        RecordSet* projects = ServerShared::rsProjects.get();
        if (projects && projects->recordCount() > 0) {
            // The shared record set only tells whether he has work orders and supplies the one
            // named in the tip line. The list itself is filled from a query of its own.
            if (!projects->findFirst(QStringLiteral("户号"), key)) {
                LvwYeWu->clear();
            } else {
                tip += QStringLiteral("；  ") + projects->text(QStringLiteral("业务类型")) + QStringLiteral("日期:") +
                       defaultText(projects->value(QStringLiteral("受理时间")), FieldKind::DateTime);
                lblTip->setText(tip);
                const SearchStatement s = workOrdersOf(key);
                RecordSet orders(Db::required(subscriberEnv().cnn), s.sql, s.binds);
                FillListViewFromRecordset(orders, LvwYeWu, true);
            }
        }
    } catch (const std::exception& e) {
        LvwYeWu->clear();
        ShowError(e);
    }
    // the tip line's remark only
    skipOnFailure([&] {
        // Runs after the catch as well, so the remark is shown even when the work orders could not
        // be read.
        tip += QStringLiteral("  备注:") + rFind->text(QStringLiteral("备注"));
        lblTip->setText(tip);
    });
}

// Throws when no row has been clicked instead of returning an empty key. The button handlers call
// it first inside trapped, so no window opens without a subscriber.
QString fFindUser::currentKey() const
{
    if (!itmCurrent)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
    return itmCurrent->data(0, kItemTagRole).toString();
}

void fFindUser::cmdEdit_Click()
{
    trapped([this] {
        const QString key = currentKey();
        if (fNewUser* w = fNewUser::instance())
            w->showAccount(key, AccountWindow::Purpose::Edit);
    });
}

void fFindUser::cmdDelete_Click()
{
    trapped([this] {
        const QString key = currentKey();
        // The search list is not refreshed: a deleted subscriber stays in it until the next search.
        if (fNewUser* w = fNewUser::instance())
            w->showAccount(key, AccountWindow::Purpose::Delete);
    });
}

void fFindUser::cmdYeWu_Click()
{
    trapped([this] {
        const QString key = currentKey();
        // The work-order window may not be available; the clerk then gets a message and nothing is
        // started.
        WorkOrderHandoff* w = workOrderHandoff();
        if (!w) {
            msgBox(workOrderWindowMissingText(), Buttons::OK, Icon::Information);
            return;
        }
        w->startWorkOrder(key, true);
    });
}

// Runs the stored statement again rather than reading the boxes, so criteria typed since that
// search do not change the batch, while the rows themselves are read afresh.
void fFindUser::cmdSouFei_Click()
{
    trapped([this] {
        Db* cnn = subscriberEnv().cnn;
        if (!cnn || sFindSql.sql.isEmpty())
            throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
        // Released before the new query runs: if that fails, rFind is null, which Lvw_ItemClick
        // tests for, and no old result is taken for the new one.
        rFind.reset();
        rFind = std::make_unique<RecordSet>(*cnn, sFindSql.sql, sFindSql.binds);
        if (rFind->recordCount() == 0)
            return;
        bool capped = false;
        const QList<kalmor::Subscriber> rows = batchRows(*rFind, &capped);
        if (g_receiver)
            g_receiver(rows, capped);
        else
            toPaymentWindow(rows, capped);
    });
}

void fFindUser::cmdKong_Click()
{
    trapped([this] {
        Lvw->clear();
        // clear() has deleted the items, so the pointer to the current one must go with them;
        // currentKey then reports that there is no current record.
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

// Opens the popup menu on a right press in the work-order list. The tag is set first, since the
// menu goes by it, and a failure to set it does not stop the menu. The press is still passed on to
// the base class.
bool fFindUser::eventFilter(QObject* o, QEvent* e)
{
    if (LvwYeWu && o == LvwYeWu->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // the list's tag for the popup menu only
        skipOnFailure([this] { setListTag(LvwYeWu, QStringLiteral("业务资料")); });
        popUp(LvwYeWu);
    }
    return SubscriberFindWindow::eventFilter(o, e);
}

} // namespace tv::kalmor
