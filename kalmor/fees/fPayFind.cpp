/*
 * Shows the subscribers a search found and lets the clerk pick one for a work order, load one into
 * the payment window, or charge and print for the whole list. Two stores run side by side: rUser
 * holds the subscriber data, and the tree rows point into it by the huHao kept under Qt::UserRole.
 * bTagPaiGong chooses the mode and has to be set before the window is shown, because showEvent
 * reads it. sName carries the pick out of the window. A batch leaves its receipt numbers in
 * batchNumbers_, and printing then keeps to those charges until a new list is filled.
 */
#include "fPayFind.h"

#include "AmountBox.h"
#include "AppError.h"
#include "WaitCursor.h"
#include "WindowFit.h"
#include "BatchCharge.h"
#include "Clock.h"
#include "Dialogs.h"
#include "FeeContext.h"
#include "NumberCounter.h"
#include "Settings.h"
#include "TextNum.h"
#include "Receipt.h"
#include "fPay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::kalmor {

namespace {

// Integer division drops the rest: a width of 800 becomes 53 pixels and 1440 becomes 96.
const int kTwip = 15; // twips per pixel at the usual 96 dpi

// Draws each state's dot on first use and keeps it in a static array, so later rows share the same
// icon. The index is not checked: it has to lie between 0 and 4, and a QApplication must exist
// because a QPixmap is painted.
QIcon stateIcon(int picture)
{
    static QIcon icons[5];
    if (icons[picture].isNull()) {
        static const QColor colors[5] = {Qt::transparent, QColor(128, 128, 128), QColor(220, 40, 40), QColor(40, 160, 60),
                                         QColor(230, 180, 0)};
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colors[picture]);
        p.setPen(colors[picture].darker());
        p.drawEllipse(2, 2, 12, 12);
        icons[picture] = QIcon(pm);
    }
    return icons[picture];
}

QPushButton* button(const QString& name, const QString& text, const QString& tip = QString())
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default otherwise, and Enter in the months or late fee box
    // would press one of them.
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

} // namespace

fPayFind::fPayFind(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fPayFind"));
    setWindowTitle(QStringLiteral("查找到的用户"));
    resize(900, 520);
    // On a screen of 800 by 600 the design width would put the right-hand buttons off screen; the
    // window manager's frame needs room beside the window too.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        resize(size().boundedTo(screen->availableGeometry().size() - QSize(16, 48)));
    auto* root = new QVBoxLayout(this);

    lst = new QTreeWidget;
    lst->setObjectName(QStringLiteral("lst"));
    lst->setRootIsDecorated(false);
    lst->setAllColumnsShowFocus(true);
    const QStringList heads{QStringLiteral("序号"), QStringLiteral("户号"), QStringLiteral("名称"), QStringLiteral("区 域"),
                            QStringLiteral("有线牌号"), QStringLiteral("地  址"), QStringLiteral("电 话"),
                            QStringLiteral("主机数"), QStringLiteral("有效日期"), QStringLiteral("备 注")};
    const int widths[] = {800, 1200, 1200, 1000, 1200, 2800, 1000, 800, 1440, 1440};
    lst->setHeaderLabels(heads);
    for (int i = 0; i < heads.size(); ++i)
        lst->setColumnWidth(i, widths[i] / kTwip);
    lst->header()->setSectionsClickable(true);
    // The tree receives its mouse events through the viewport, so a filter on lst itself would not
    // see the right button.
    lst->viewport()->installEventFilter(this);
    root->addWidget(lst, 1);

    auto* row = new QHBoxLayout;
    lblCount = new QLabel(QStringLiteral("已找到用户"));
    lblCount->setObjectName(QStringLiteral("lblCount"));
    Label1 = new QLabel(QStringLiteral("更多操作在列表中点右键。"));
    Label1->setObjectName(QStringLiteral("Label1"));
    OKButton = button(QStringLiteral("OKButton"), QStringLiteral("选中用户"));
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("打印(&P)"));
    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("增加用户(&A)"), QStringLiteral("向当前列表增加用户"));
    cmdRemove = button(QStringLiteral("cmdRemove"), QStringLiteral("移除用户(&R)"), QStringLiteral("移除当前选中的用户"));
    // Stays closed until a click on a row finds its subscriber in lst_ItemClick.
    cmdRemove->setEnabled(false);
    row->addWidget(lblCount);
    row->addWidget(Label1, 1);
    for (QPushButton* b : {OKButton, cmdPrint, cmdAdd, cmdRemove})
        row->addWidget(b);
    root->addLayout(row);

    // The batch panel; its charge and receipt runs belong to the batch functions.
    Frame1 = new QFrame;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* fr = new QHBoxLayout(Frame1);
    Label3 = new QLabel(QStringLiteral("对列表用户执行收费:(每位缴纳)"));
    Label2 = new QLabel(QStringLiteral("缴费月数"));
    txtMonth = new QLineEdit;
    txtMonth->setObjectName(QStringLiteral("txtMonth"));
    lbl = new QLabel(QStringLiteral("滞纳金"));
    txtXNJ = new QLineEdit;
    txtXNJ->setObjectName(QStringLiteral("txtXNJ"));
    cmdShouFei = button(QStringLiteral("cmdShouFei"), QStringLiteral("收费(&O)"), QStringLiteral("对列表用户执行收费操作"));
    cmdPrintSf = button(QStringLiteral("cmdPrintSf"), QStringLiteral("打单(&V)"), QStringLiteral("打印所有列表中的用户"));
    printSel = button(QStringLiteral("printSel"), QStringLiteral("选打(&S)"), QStringLiteral("仅仅打印选择的列表用户"));
    fr->addWidget(Label3);
    fr->addWidget(Label2);
    fr->addWidget(txtMonth);
    fr->addWidget(lbl);
    fr->addWidget(txtXNJ);
    fr->addWidget(cmdShouFei);
    fr->addWidget(cmdPrintSf);
    fr->addWidget(printSel);
    root->addWidget(Frame1);

    connect(lst, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { lst_ItemClick(it); });
    connect(lst, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (OKButton->isEnabled())
            OKButton_Click();
    });
    connect(lst->header(), &QHeaderView::sectionClicked, this, &fPayFind::lst_ColumnClick);
    connect(lst, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int column) {
        if (column != 0)
            return;
        // A tick turns the first four columns blue and clearing it restores the palette's text
        // colour. This also replaces a red set by markRow, which is why code that touches column 0
        // blocks the tree's signals or marks its rows afterwards.
        bool ticked = it->checkState(0) == Qt::Checked;
        QBrush brush = ticked ? QBrush(QColor(0, 0, 255)) : palette().brush(QPalette::Text);
        // setForeground changes the item and would emit itemChanged again, calling this handler
        // from within itself.
        const QSignalBlocker b(lst);
        for (int c = 0; c < 4; ++c)
            it->setForeground(c, brush);
    });
    connect(OKButton, &QPushButton::clicked, this, &fPayFind::OKButton_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &fPayFind::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &fPayFind::cmdRemove_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &fPayFind::cmdPrint_Click);
    connect(cmdShouFei, &QPushButton::clicked, this, &fPayFind::cmdShouFei_Click);
    connect(cmdPrintSf, &QPushButton::clicked, this, &fPayFind::cmdPrintSf_Click);
    connect(printSel, &QPushButton::clicked, this, &fPayFind::printSel_Click);
}

// The cases are tested in order, so a disconnected subscriber gets 1 whatever his end date. With
// today at 10 May, an end date of 11 May gives 3, 10 May gives 4 and 9 May gives 2. An invalid
// date sorts before every valid one and so also gives 2.
int fPayFind::statePicture(const Subscriber& s, const QDate& today)
{
    if (!s.isConnected())
        return 1;
    if (s.endDate > today)
        return 3;
    if (s.endDate == today)
        return 4;
    return 2;
}

// Builds the row completely before it joins the tree, so setting its texts and check box emits no
// itemChanged. A picture of 0 leaves the row without an icon, which showEndDates later respects.
QTreeWidgetItem* fPayFind::addRow(const Subscriber& s, int picture)
{
    auto* it = new QTreeWidgetItem;
    // The count is taken before the row is added: with 4 rows listed the new one is numbered 5.
    it->setText(0, QString::number(lst->topLevelItemCount() + 1));
    const QStringList cells{s.huHao, s.name, s.region, s.plate, s.address, s.phone, s.mainSets,
                            s.endDate.isValid() ? isoDate(s.endDate) : QString()};
    for (int i = 0; i < cells.size(); ++i)
        it->setText(i + 1, cells[i]);
    // This is the row's identity for lookups, charging and printing. The number in column 0 cannot
    // serve, since it changes with sorting and removal.
    it->setData(0, Qt::UserRole, s.huHao); // Tag
    // More than a hint for the clerk: lst_ItemClick reads the plate back from here as its second
    // search key.
    if (!s.plate.isEmpty())
        it->setToolTip(0, s.plate);
    if (picture > 0)
        it->setIcon(0, stateIcon(picture));
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(0, Qt::Unchecked);
    lst->addTopLevelItem(it);
    return it;
}

// Brings the rows on screen in line with rUser after a batch has changed the end dates there,
// without rebuilding the list, so ticks, order and removed rows stay as they are.
void fPayFind::showEndDates()
{
    // The pointers lead into rUser and hold only while that list is left unchanged, so the map is
    // built anew on each call.
    QHash<QString, const Subscriber*> byHuHao;
    for (const Subscriber& s : rUser)
        byHuHao.insert(s.huHao, &s);
    const QDate today = Clock::today();
    for (int i = 0; i < lst->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lst->topLevelItem(i);
        const Subscriber* s = byHuHao.value(it->data(0, Qt::UserRole).toString());
        if (!s)
            continue;
        it->setText(8, s->endDate.isValid() ? isoDate(s->endDate) : QString());
        // Rows listed without a picture, such as those from cmdAdd_Click, stay without one.
        if (!it->icon(0).isNull())
            it->setIcon(0, stateIcon(statePicture(*s, today)));
    }
}

// Replaces the list and the data behind it together; rows whose huHao is not in rUser would be
// passed over by clicks, printing and date updates. An empty result leaves an empty tree with no
// current row.
void fPayFind::fill(const QList<Subscriber>& rows, bool pictures, bool capped)
{
    const QSignalBlocker b(lst);
    lst->clear();
    rUser = rows;
    batchNumbers_.clear(); // a new list has had no batch yet
    QDate today = Clock::today();
    for (const Subscriber& s : rows)
        addRow(s, pictures ? statePicture(s, today) : 0);
    fitColumns(lst);
    if (capped)
        msgBox(QStringLiteral("查找到的用户数量太多！已列出一部分！"), Buttons::OK, Icon::Exclamation);
    // Only highlights the first row. sName is set by lst_ItemClick, so nothing counts as picked
    // yet.
    if (lst->topLevelItemCount() > 0)
        lst->setCurrentItem(lst->topLevelItem(0));
}

// Blocks until the window is closed and returns the huHao picked, or an empty string when the
// clerk closed or cancelled it. The mode is set first because both showEvent and lst_ItemClick act
// on it.
QString fPayFind::pickForWorkOrder(const QList<Subscriber>& rows, bool capped)
{
    bTagPaiGong = true;
    sName.clear();
    fill(rows, false, capped);
    showModal();
    const QString chosen = sName;
    hide();
    return chosen;
}

// Prepares the list for payment mode but does not show the window. The batch panel follows the new
// mode at the next show event.
void fPayFind::listForPayment(const QList<Subscriber>& rows, bool capped)
{
    fill(rows, true, capped);
    bTagPaiGong = false;
    showCount();
}

void fPayFind::showModal()
{
    // Passing the current flags keeps this a window of its own; setParent with the parent alone
    // would clear them and embed the dialog in the main window.
    if (QWidget* owner = mainWindow(); owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    setWindowModality(Qt::ApplicationModal);
    exec();
}

// Clearing both the text and the Tag makes the next press of cmdShouFei propose the default months
// again instead of charging at once.
void fPayFind::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Every activation: the panel belongs to payment mode; the months box is asked anew.
    Frame1->setVisible(!bTagPaiGong);
    txtMonth->clear();
    txtMonth->setProperty("Tag", QString());
}

// Drops the pick so that pickForWorkOrder returns an empty string when the window is closed.
void fPayFind::closeEvent(QCloseEvent* e)
{
    sName.clear();
    QDialog::closeEvent(e);
}

// Escape arrives here, and it has to count as no pick just as closing the window does.
void fPayFind::reject()
{
    sName.clear();
    QDialog::reject();
}

// Searches the whole list by number before trying plates, so a text that is one subscriber's
// number and another's plate finds the former. The pointer leads into rUser and must not be kept
// across a change of that list.
const Subscriber* fPayFind::findRow(const QString& huHao, const QString& plate) const
{
    for (const Subscriber& s : rUser) {
        if (s.huHao == huHao)
            return &s;
    }
    // Without this an empty plate would match the first subscriber who has none.
    if (plate.isEmpty())
        return nullptr;
    for (const Subscriber& s : rUser) {
        if (s.plate == plate)
            return &s;
    }
    return nullptr;
}

// Turns a click into the current pick, and in payment mode also loads that subscriber into the
// payment window. When rUser has no match, the pick is dropped and both buttons close.
void fPayFind::lst_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const Subscriber* s = findRow(item->data(0, Qt::UserRole).toString(), item->toolTip(0));
    if (!s) {
        sName.clear();
        cmdRemove->setEnabled(false);
        OKButton->setEnabled(false);
    } else {
        QTreeWidgetItem* sel = lst->currentItem() ? lst->currentItem() : item;
        sName = sel->data(0, Qt::UserRole).toString();
        if (!bTagPaiGong && pay_) {
            try {
                pay_->loadFromList(s->huHao);
            } catch (...) { // loadFromList tells a failed read itself and leaves the window empty
            }
            // Makes this list the active window again after the load, so the clerk can go on
            // through the rows.
            activateWindow();
        }
        cmdRemove->setEnabled(true);
        OKButton->setEnabled(true);
    }
    showCount();
}

void fPayFind::showCount()
{
    lblCount->setText(QStringLiteral("共找到 ") + QString::number(lst->topLevelItemCount()) + QStringLiteral("位用户。"));
}

// With a pick made it hides the window and leaves sName for the caller. Without one it picks the
// first row as a click would and stays open, so a second press confirms.
void fPayFind::OKButton_Click()
{
    if (!sName.isEmpty()) {
        hide();
        if (isModal())
            done(QDialog::Accepted);
        return;
    }
    if (QTreeWidgetItem* first = lst->topLevelItem(0)) {
        lst->setCurrentItem(first);
        lst_ItemClick(first);
    }
    lst->setFocus();
}

// Searches rUser, not the database, so it brings back rows that cmdRemove_Click took out of this
// list. An unknown number or plate ends quietly, and a row already listed is refused so that
// nobody is listed twice.
void fPayFind::cmdAdd_Click()
{
    std::optional<QString> a = inputBox(QStringLiteral("请输入要增加的户号或有线牌号:"));
    if (!a || a->isEmpty())
        return;
    const Subscriber* s = findRow(*a, *a);
    if (!s)
        return;
    for (int i = 0; i < lst->topLevelItemCount(); ++i) {
        if (lst->topLevelItem(i)->data(0, Qt::UserRole).toString() == s->huHao) {
            msgBox(QStringLiteral("该用户已在列表中！"), Buttons::OK, Icon::Exclamation);
            return;
        }
    }
    {
        const QSignalBlocker b(lst);
        addRow(*s, 0);
    }
    showCount();
}

// Takes the row out of the tree but leaves the subscriber in rUser, which is what lets
// cmdAdd_Click restore him. Batches and receipts go by the rows, so he is left out of both.
void fPayFind::cmdRemove_Click()
{
    QTreeWidgetItem* cur = lst->currentItem();
    if (!cur)
        return;
    int pos = lst->indexOfTopLevelItem(cur);
    {
        const QSignalBlocker b(lst);
        // takeTopLevelItem hands ownership to the caller, so the row must be deleted here.
        delete lst->takeTopLevelItem(pos);
        renumber();
    }
    showCount();
    // The following row has moved up into the freed position: after removing row 3 of 5, the
    // former row 4 is now number 3 and becomes current. After the last row there is none.
    if (QTreeWidgetItem* next = lst->topLevelItem(pos)) {
        lst->setCurrentItem(next);
        cmdRemove->setEnabled(true);
        lst->setFocus();
    }
}

void fPayFind::cmdPrint_Click()
{
    if (context().printList)
        context().printList(lst, QStringLiteral("用 户 列 表"), false);
}

void fPayFind::lst_ColumnClick(int column)
{
    sortByHeading(lst, column);
    // New numbers in column 0 would otherwise emit itemChanged and repaint the rows, losing the
    // red of marked ones.
    const QSignalBlocker b(lst);
    renumber();
}

// Restores 1 to n from top to bottom after a sort or a removal. Callers block the tree's signals
// first.
void fPayFind::renumber()
{
    for (int i = 0; i < lst->topLevelItemCount(); ++i)
        lst->topLevelItem(i)->setText(0, QString::number(i + 1));
}

bool fPayFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lst->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            lst->setProperty("Tag", QStringLiteral("收费用户"));
            if (context().listPopup)
                context().listPopup(lst);
            // The press stops here, so the tree does not move its current row on a right click.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the batch panel ----

namespace {

// The prompt-once default of a box: an empty, unmarked box is filled once, selected, focused
// and marked.
bool setDefaultText(QLineEdit* e, const QString& text)
{
    // False tells the caller to go on with what the box holds. True means a default was just
    // proposed and the clerk must press again to accept it.
    if (!e->property("Tag").toString().isEmpty() || !e->text().isEmpty())
        return false;
    e->setText(text);
    e->selectAll();
    e->setFocus();
    e->setProperty("Tag", QStringLiteral("T"));
    return true;
}

} // namespace

// Scrolls to a row and shows its number in bold red. A row outside the list is ignored.
void fPayFind::markRow(int row)
{
    QTreeWidgetItem* it = lst->topLevelItem(row);
    if (!it)
        return;
    // The colour change would emit itemChanged for column 0, and its handler would paint the red
    // away at once.
    const QSignalBlocker b(lst);
    lst->scrollToItem(it);
    QFont f = it->font(0);
    f.setBold(true);
    it->setFont(0, f);
    it->setForeground(0, QBrush(QColor(255, 0, 0)));
}

// Charges every listed row in one run. Input, confirmation, right and database are settled first,
// so each early return leaves nothing stored; afterwards the counter, rUser, the rows and the
// receipt numbers are brought up to date in that order.
void fPayFind::cmdShouFei_Click()
{
    // The first press on an untouched box only proposes 12 months; the second one charges.
    if (setDefaultText(txtMonth, QStringLiteral("12")))
        return;
    const std::optional<int> months = batchMonths(txtMonth->text());
    if (!months) {
        msgBox(batchMonthsRefusal(), Buttons::OK, Icon::Exclamation);
        txtMonth->selectAll();
        txtMonth->setFocus();
        return;
    }
    // The late fee taken from each: an amount to the fen, not below 0 ("-50" would pay them).
    const std::optional<Money> extraLateFee = takeAmount(txtXNJ, lbl->text());
    if (!extraLateFee)
        return;
    const int n = lst->topLevelItemCount();
    if (msgBox(QStringLiteral("确实要为") + QString::number(n) + QStringLiteral("位用户收费吗?"), Buttons::YesNo, Icon::Question)
        != Answer::Yes)
        return;
    // Charging is the counter's work: the same right as the payment window's charge.
    if (!checkRight(QStringLiteral("收费管理")))
        return;
    Db* db = contextDb();
    if (!db)
        return;

    // The tags follow the order on screen, so the row numbers in the outcome can go straight to
    // markRow. The users come from rUser and may include some whose rows were removed.
    BatchInput in;
    in.tags.reserve(n);
    for (int i = 0; i < n; ++i)
        in.tags << lst->topLevelItem(i)->data(0, Qt::UserRole).toString();
    in.users = rUser;
    in.months = *months;
    in.extraLateFee = *extraLateFee;
    in.collector = operatorName();
    in.today = Clock::today();
    try {
        // The stored counter itself is the batch's first number (no desk's own counter here).
        in.counter = deskReceiptCounter(0);
    } catch (const std::exception& e) {
        showError(e);
        return;
    }

    WaitCursor busy;
    BatchOutcome out = BatchCharger(*db).run(in);
    // Gives the normal cursor back before the message boxes below open.
    busy.restore();

    if (out.refusal != BatchRefusal::None) {
        msgBox(out.refusalText, Buttons::OK, Icon::Exclamation);
        markRow(out.refusedRow);
        return;
    }
    if (out.failed) {
        QString text = QStringLiteral("批量收费不成功！没有保存任何收费记录。\n");
        // A negative row means the failure belongs to no single subscriber, so no row is marked
        // and no name is given.
        if (out.failedRow >= 0) {
            text += out.failedName + QStringLiteral(" 户号: ") + out.failedHuHao + QStringLiteral(" 的收费记录无法保存: ") + out.failure;
            markRow(out.failedRow);
        } else {
            text += out.failure;
        }
        msgBox(text, Buttons::OK, Icon::Critical);
        return;
    }

    if (!out.charged.isEmpty()) {
        // The counter is kept once, after the commit: the next charge anywhere starts beyond
        // the numbers this batch used, the open payment window too. A counter the store does not
        // keep is told; the open payment window still goes on past the numbers used.
        try {
            saveReceiptCounter(out.nextCounter);
        } catch (const std::exception& e) {
            showError(e);
        }
        // Passes the date the batch ran with instead of asking the clock again, which could have
        // passed midnight meanwhile.
        if (pay_)
            pay_->takeReceiptCounter(out.nextCounter, in.today);
    }
    // The rows behind the list and the list itself show the new end dates.
    batchNumbers_.clear();
    QHash<QString, int> at;
    for (int i = 0; i < rUser.size(); ++i)
        at.insert(rUser[i].huHao, i);
    for (const BatchCharge& c : out.charged) {
        batchNumbers_.insert(c.huHao, c.receiptNo);
        // Updating rUser also matters for a second batch on the same list: it is handed these
        // subscribers and must start from the new end dates with no late fee left over.
        if (auto it = at.constFind(c.huHao); it != at.constEnd()) {
            rUser[*it].endDate = c.newEnd;
            rUser[*it].lateFee = Money();
        }
    }
    // Has to come before the skipped rows are marked: setting an icon in column 0 can emit
    // itemChanged, which would paint their red back to plain.
    showEndDates();

    QString text = QStringLiteral("为") + QString::number(out.charged.size()) + QStringLiteral("位用户收费, 共收款: ")
        + out.total.toGeneralString() + QStringLiteral(" 元！");
    if (!out.skipped.isEmpty()) {
        text += QStringLiteral("\n另有") + QString::number(out.skipped.size()) + QStringLiteral("位用户没有收费:");
        for (const BatchSkip& s : out.skipped) {
            markRow(s.row);
            text += u'\n' + (s.name.isEmpty() ? QString() : s.name + u' ') + QStringLiteral("户号: ") + s.huHao
                + QStringLiteral(" ") + s.reason;
        }
    }
    msgBox(text, Buttons::OK, Icon::Information);
    if (out.charged.isEmpty())
        return;
    if (msgBox(QStringLiteral("所有收费记录已被系统保存!打印收费记录吗?"), Buttons::YesNo, Icon::Question, QString(), 2)
        == Answer::Yes)
        printReceipts(false);
}

void fPayFind::cmdPrintSf_Click()
{
    printReceipts(false);
}

void fPayFind::printSel_Click()
{
    printReceipts(true);
}

// Collects the wanted rows, reads their stored charges back and prints them in list order. After a
// batch only subscribers charged by it qualify; otherwise each one's newest charge is used.
// Nothing wanted ends quietly, before the right is checked.
void fPayFind::printReceipts(bool tickedOnly)
{
    struct Wanted {
        int position;
        const Subscriber* sub;
    };
    QHash<QString, const Subscriber*> listed;
    for (const Subscriber& s : rUser)
        listed.insert(s.huHao, &s);
    QList<Wanted> wanted;
    const int n = lst->topLevelItemCount();
    // Positions count from 1 over the whole list, so ticking rows 2 and 5 prints 2 and 5, not 1
    // and 2.
    for (int p = 1; p <= n; ++p) {
        QTreeWidgetItem* it = lst->topLevelItem(p - 1);
        if (tickedOnly && it->checkState(0) != Qt::Checked)
            continue;
        const Subscriber* s = listed.value(it->data(0, Qt::UserRole).toString());
        if (s && (batchNumbers_.isEmpty() || batchNumbers_.contains(s->huHao)))
            wanted.append({p, s});
    }
    if (wanted.isEmpty())
        return;
    if (!checkRight(QStringLiteral("打印权限")))
        return;
    Db* db = contextDb();
    if (!db)
        return;

    QList<QVariantList> jobs;
    try {
        // The receipts show what was stored, read back: the batch's rows, else the newest ones.
        QHash<QString, ChargeRow> rows;
        // Looking up by receipt number keeps a later charge made for the same subscriber from
        // being printed in place of the batch's own.
        if (!batchNumbers_.isEmpty()) {
            QStringList numbers;
            for (const Wanted& w : wanted)
                numbers << batchNumbers_.value(w.sub->huHao);
            for (const ChargeRow& c : chargesByNumber(*db, numbers))
                rows.insert(c.huHao, c);
        } else {
            QStringList keys;
            for (const Wanted& w : wanted)
                keys << w.sub->huHao;
            rows = newestCharges(*db, keys);
        }
        for (const Wanted& w : wanted) {
            auto c = rows.constFind(w.sub->huHao);
            if (c == rows.constEnd())
                continue; // no charge stored for him (or the batch's row was undone since)
            jobs << batchReceiptValues(*w.sub, *c, w.position, operatorName());
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    if (jobs.isEmpty()) {
        msgBox(QStringLiteral("没有找到可打印的收费记录！"), Buttons::OK, Icon::Information);
        return;
    }
    printReceiptBatch(jobs);
}

// Joins two sources: name, address, plate and sets come from the subscriber as listed, while
// number, amounts, remark and months come from the stored charge.
QVariantList batchReceiptValues(const Subscriber& s, const ChargeRow& c, int position, const QString& issuer)
{
    ReceiptInput in;
    in.sequence = position;
    in.receiptNo = c.receiptNo;
    in.region = s.region;
    in.plate = s.plate;
    in.name = s.name;
    in.mainSets = s.mainSets;
    in.huHao = c.huHao;
    in.address = s.address;
    in.extSets = s.extSets;
    in.total = c.total;
    in.remark = c.remark;
    // The receipt names whoever took the money; the operator printing it stands in only when the
    // row has no collector.
    in.issuer = c.collector.isEmpty() ? issuer : c.collector;
    // "yyyy.mm-yyyy.mm": the months the row paid for.
    in.start = QDate(c.period.mid(0, 4).toInt(), c.period.mid(5, 2).toInt(), 1);
    // The positions are fixed: "2024.03-2025.02" gives 1 March 2024 as start and 1 February 2025
    // as end. The day is 1 because the period holds months only, and a text that does not fit this
    // form yields an invalid date.
    in.end = QDate(c.period.mid(8, 4).toInt(), c.period.mid(13, 2).toInt(), 1);
    in.mainFee = c.mainFee.toGeneralString();
    in.extFee = c.extFee.toGeneralString();
    in.lateFee = c.lateFee.toGeneralString();
    in.chargeType = kOnlyMonthly;
    return receiptValues(in);
}

} // namespace tv::kalmor
