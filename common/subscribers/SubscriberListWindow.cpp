#include "SubscriberListWindow.h"

#include "ListFill.h"
#include "ListHost.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "TextNum.h"
#include "WaitCursor.h"
#include "WindowFit.h"
#include "Dialogs.h"
#include "fToList.h"
#include "modPrintOut.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace tv {

namespace {

// The table the window lists: the caption after 刷新 and the title of its printouts.
const QString kTable = QStringLiteral("用户资料");

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

} // namespace

QIcon SubscriberListWindow::picture(int number)
{
    static const QColor colours[] = {Qt::gray, QColor(200, 0, 0), QColor(0, 140, 0), QColor(230, 160, 0)};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colours[qBound(1, number, 4) - 1]);
    p.setPen(Qt::black);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pm);
}

SubscriberListWindow::SubscriberListWindow(Edition edition, QWidget* parent)
    : QWidget(parent), edition_(std::move(edition))
{
    setObjectName(QStringLiteral("fUser"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(760, 480);

    Lvw = new QTreeWidget(this);
    Lvw->setObjectName(QStringLiteral("Lvw"));
    Lvw->setRootIsDecorated(false);
    Lvw->setUniformRowHeights(true);
    Lvw->setAllColumnsShowFocus(true);
    Lvw->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lvw->header()->setSectionsClickable(true);
    Lvw->viewport()->installEventFilter(this);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* col = new QVBoxLayout(Frame1);
    cmdNew = button(Frame1, "cmdNew", QStringLiteral("新增 &N"), QStringLiteral("新增有线用户"));
    cmdAll = button(Frame1, "cmdAll", QStringLiteral("全部 &A"), QStringLiteral("列出所有已登记的有线用户"));
    cmdToLst = button(Frame1, "cmdToLst", QStringLiteral("列表项 &L"), QStringLiteral("选择查看的每列资料"));
    cmdFind = button(Frame1, "cmdFind", QStringLiteral("查询 &F"), QStringLiteral("自定义有线用户查询"));
    // 打印 and 上一页 keep clear of the letters of the main menus' titles, in both editions.
    cmdPrint = button(Frame1, "cmdPrint", QStringLiteral("打印 &I"), QStringLiteral("打印有线用户资料"));
    cmdPrintView = button(Frame1, "cmdPrintView", edition_.previewCaption, QStringLiteral("打印预览有线用户资料"));
    cmdRelsh = button(Frame1, "cmdRelsh", QStringLiteral("刷新 &R"), QString());
    cmdToOut = button(Frame1, "cmdToOut", QStringLiteral("输出 &O"),
                      QStringLiteral("将列表内容输出到其它文件格式供其它程序编辑."));
    cmdNext = button(Frame1, "cmdNext", QStringLiteral("下一页 N&"), QString());
    cmdPrvou = button(Frame1, "cmdPrvou", QStringLiteral("上一页 &B"), QString());
    cmdListCount = button(Frame1, "cmdListCount", QStringLiteral("列表数 &C"), QString());
    for (QPushButton* b : {cmdNew, cmdAll, cmdToLst, cmdFind, cmdPrint, cmdPrintView, cmdRelsh, cmdToOut,
                           cmdNext, cmdPrvou, cmdListCount})
        col->addWidget(b);
    col->addStretch();
    cmdNext->setEnabled(false);
    cmdPrvou->setEnabled(false);

    auto* row = new QHBoxLayout(this);
    row->addWidget(Lvw, 1);
    row->addWidget(Frame1);

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    connect(cmdToLst, &QPushButton::clicked, this, [this] { cmdToLst_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdPrintView, &QPushButton::clicked, this, [this] { cmdPrintView_Click(); });
    connect(cmdRelsh, &QPushButton::clicked, this, [this] { cmdRelsh_Click(); });
    connect(cmdToOut, &QPushButton::clicked, this, [this] { cmdToOut_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPrvou, &QPushButton::clicked, this, [this] { cmdPrvou_Click(); });
    connect(cmdListCount, &QPushButton::clicked, this, [this] { cmdListCount_Click(); });
    connect(Lvw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { Lvw_ItemClick(it); });
    connect(Lvw->header(), &QHeaderView::sectionClicked, this, [this](int c) { Lvw_ColumnClick(c); });
}

SubscriberListWindow::~SubscriberListWindow()
{
    if (counted_ && edition_.openForms)
        edition_.openForms(-1);
}

void SubscriberListWindow::load()
{
    const bool says = !edition_.loadingText.isEmpty();
    if (says)
        skipOnFailure([this] { edition_.setStatus(edition_.loadingText); }); // a status text only
    // the count of open windows only, which the change of operator waits for
    skipOnFailure([this] {
        edition_.openForms(1);
        counted_ = true;
    });
    sngPageSize = 100;
    // Subscribers that cannot be counted or read are told as such; the status does not call a
    // list that failed ready.
    const bool filled = trapped([this] { doFill(); });
    skipOnFailure([this] { itmCurrent = Lvw->topLevelItem(0); }); // the list's own first row, if any
    if (says && filled)
        skipOnFailure([this] { edition_.setStatus(QStringLiteral("就绪")); }); // a status text only
}

void SubscriberListWindow::doFill()
{
    rUser = edition_.subscribers();
    if (!rUser || rUser->recordCount() == 0)
        return;
    // A whole table is named as the clerk knows it, not as the statement quotes it.
    if (source_.isEmpty())
        source_ = rUser->table().isEmpty() ? rUser->sql() : rUser->table();
    setWindowTitle(source_ + QStringLiteral("  总数: ") + QString::number(rUser->recordCount()));
    edition_.showChild(this);
    resetFieldHide(rUser->fieldCount());
    doListFill();
    setFocus();
}

void SubscriberListWindow::doListFill()
{
    // The column chooser may ask before there is anything to list.
    if (!rUser)
        return;
    WaitCursor wait;
    trapped([this] { buildColumns(); });
    trapped([this] { rUser->moveFirst(); });
    // A page that cannot be read goes to the caller.
    showNextPage();
}

void SubscriberListWindow::buildColumns()
{
    Lvw->clear();
    itmCurrent = nullptr;
    QStringList headers{rUser->fieldName(0)};
    for (int i = 1; i < rUser->fieldCount(); ++i) {
        if (!fieldHidden(i))
            headers << rUser->fieldName(i);
    }
    Lvw->setColumnCount(int(headers.size()));
    Lvw->setHeaderLabels(headers);
}

void SubscriberListWindow::fillRow(QTreeWidgetItem* item, const CellWords& words)
{
    // The row is read from the data here; a row that cannot be read ends the page.
    rUser->value(0);
    // the row was read just above: these only turn its values into the row's texts and pictures
    skipOnFailure([&] { item->setText(0, defaultText(rUser->value(0), rUser->fieldKind(rUser->fieldName(0)))); });
    skipOnFailure([&] { // as above: the row is read already

        const UserRowStatus s = edition_.rowStatus(*rUser);
        item->setIcon(0, picture(s.small));
        item->setData(0, kLargePictureRole, s.large);
        item->setData(0, kSmallPictureRole, s.small);
        item->setToolTip(0, s.tip);
        item->setData(0, kItemTagRole, s.tag);
    });
    int c = 1;
    for (int i = 1; i < rUser->fieldCount(); ++i) {
        if (fieldHidden(i))
            continue;
        // A field beyond the flags (another list re-created them for fewer fields) is shown; the
        // row was read above, this only turns a value into text.
        skipOnFailure([&] {
            const QString name = rUser->fieldName(i);
            item->setText(c, cellText(rUser->value(i), ListField{name, rUser->fieldKind(name)}, words));
        });
        ++c;
    }
}

void SubscriberListWindow::DoFillContent()
{
    QProgressBar* prb = listProgressBar();
    // emptying the list widget only
    skipOnFailure([&] {
        Lvw->clear();
        itmCurrent = nullptr;
    });
    sngPageRows = 0;
    if (prb)
        skipOnFailure([&] { prb->setVisible(true); }); // the bar only
    WaitCursor wait;
    const double stepSize = prb ? prb->maximum() / sngPageSize : 0.0;
    Shared::sngPrbStep = stepSize;
    CellWords words;
    skipOnFailure([&] { words = edition_.cellWords(); }); // fixed words of the edition; none read from the data

    const int n = int(std::lround(sngPageSize));
    QList<QTreeWidgetItem*> rows;
    auto finish = [&] {
        Lvw->addTopLevelItems(rows);
        keepHeadingOrder(Lvw);
        fitColumns(Lvw);
    };
    // The rows that cannot be read end the page with the failure: none of the page is shown.
    auto failed = [&] {
        qDeleteAll(rows);
        if (prb)
            skipOnFailure([&] { prb->setVisible(false); }); // the bar only
    };
    for (int i = 1; i <= n; ++i) {
        auto* item = new QTreeWidgetItem;
        rows << item;
        bool atEnd = true;
        try {
            fillRow(item, words);
            if (prb)
                skipOnFailure([&] { prb->setValue(int(i * stepSize)); }); // the bar only
            skipOnFailure([&] { rUser->moveNext(); }); // past the end it stays there
            sngPageRows += 1;
            atEnd = rUser->eof();
        } catch (...) {
            failed();
            throw;
        }
        if (atEnd) {
            finish();
            skipOnFailure([&] { rUser->moveLast(); }); // a place among the rows read, nothing more
            sngPageRows -= 1;
            cmdNext->setEnabled(false);
            if (prb)
                skipOnFailure([&] { prb->setVisible(false); }); // the bar only
            wait.restore();
            return;
        }
    }
    finish();
    if (prb)
        skipOnFailure([&] { prb->setVisible(false); }); // the bar only
    wait.restore();
    skipOnFailure([this] { edition_.setStatus(QStringLiteral("就绪")); }); // a status text only, after a full page
    cmdNext->setEnabled(true);
}

void SubscriberListWindow::showNextPage()
{
    if (!rUser)
        return;
    Lvw->clear();
    itmCurrent = nullptr;
    DoFillContent();
    if (rUser->absolutePosition() + 1 > sngPageSize)
        cmdPrvou->setEnabled(true);
}

void SubscriberListWindow::cmdNext_Click()
{
    trapped([this] { showNextPage(); });
}

void SubscriberListWindow::cmdPrvou_Click()
{
    trapped([this] {
        if (!rUser)
            return;
        const double p = (rUser->absolutePosition() + 1) - sngPageRows - sngPageSize;
        if (p >= 1) {
            Lvw->clear();
            itmCurrent = nullptr;
            rUser->setAbsolutePosition(int(std::lround(p)) - 1);
            DoFillContent();
        } else {
            cmdPrvou->setEnabled(false);
        }
    });
}

void SubscriberListWindow::cmdAll_Click()
{
    if (!rUser)
        return;
    int count = 0;
    trapped([&] { count = rUser->recordCount(); });
    if (count > 5000) {
        msgBox(QStringLiteral("列表内容太多"), Buttons::OK, Icon::Exclamation);
        return;
    }
    if (count == 0)
        return;
    sngPageSize = count;
    trapped([this] { rUser->moveFirst(); });
    cmdNext_Click();
}

void SubscriberListWindow::cmdListCount_Click()
{
    trapped([this] {
        const std::optional<QString> answer =
            inputBox(QStringLiteral("请输入列表数目:"), QString(), formatGeneral(sngPageSize));
        const double v = answer ? val(*answer) : 0.0;
        if (v > 5000) {
            msgBox(QStringLiteral("数值太大"), Buttons::OK, Icon::Exclamation);
            return;
        }
        if (v <= 1)
            return;
        sngPageSize = double(std::lround(v));
        if (!rUser)
            return;
        rUser->moveFirst();
        doListFill();
    });
}

void SubscriberListWindow::cmdRelsh_Click()
{
    WaitCursor wait;
    trapped([this] {
        if (edition_.reread)
            edition_.reread();
        source_ = kTable;
        doFill();
    });
}

void SubscriberListWindow::cmdToLst_Click()
{
    trapped([this] {
        sToListFrom() = QStringLiteral("User");
        fToList::setUserList([this] { return rUser ? rUser->fieldNames() : QStringList(); },
                             [this] { trapped([this] { doListFill(); }); });
        fToList::open(true);
    });
}

void SubscriberListWindow::cmdToOut_Click()
{
    trapped([this] { ExportListView(Lvw, kTable); });
}

void SubscriberListWindow::cmdPrint_Click()
{
    trapped([this] { PrintListView(false, Lvw, kTable); });
}

void SubscriberListWindow::cmdPrintView_Click()
{
    trapped([this] { PrintListView(true, Lvw, kTable); });
}

void SubscriberListWindow::cmdFind_Click()
{
    trapped([this] { edition_.openFind(); });
}

void SubscriberListWindow::cmdNew_Click()
{
    trapped([this] { edition_.openNew(); });
}

void SubscriberListWindow::Lvw_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (itmCurrent && Lvw->indexOfTopLevelItem(itmCurrent) >= 0) {
        QFont f = itmCurrent->font(0);
        f.setBold(false);
        itmCurrent->setFont(0, f);
    }
    itmCurrent = item;
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
}

void SubscriberListWindow::Lvw_ColumnClick(int column)
{
    trapped([&] {
        // The mark stays shown, and the pages filled later come sorted as it shows.
        Lvw->header()->setSortIndicatorShown(true);
        sortByHeading(Lvw, column);
    });
}

void SubscriberListWindow::activated()
{
    setActiveList(Lvw);
    setListTag(Lvw, kTable);
}

void SubscriberListWindow::closeEvent(QCloseEvent* e)
{
    // The clerk's close only hides the window; it keeps its page for the next time.
    e->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->hide();
    else
        hide();
}

bool SubscriberListWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == Lvw->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // the popup menu only; each of its commands tells its own failures
        skipOnFailure([] { SyncListMenus(); });
        skipOnFailure([this] { popUpListMenu(Lvw); }); // as above
    }
    return QWidget::eventFilter(o, e);
}

} // namespace tv
