#include "fFindUser.h"

#include "AppError.h"
#include "Clock.h"
#include "DateBox.h"
#include "Db.h"
#include "Dialogs.h"
#include "ListFill.h"
#include "ListHost.h"
#include "ListTable.h"
#include "MainFrame.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "fPView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {

fFindUser* g_instance = nullptr;

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = new DateBox(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QLineEdit* textBox(QWidget* parent, const char* name)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

QComboBox* comboBox(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

Db& dataFile()
{
    if (!Shared::cnn)
        throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
    return *Shared::cnn;
}

} // namespace

fFindUser* fFindUser::instance(bool create)
{
    if (!g_instance && create) {
        g_instance = new fFindUser;
        g_instance->load();
    }
    return g_instance;
}

fFindUser::fFindUser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fFindUser"));
    setWindowTitle(QStringLiteral("查找用户"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 600);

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
        QWidget* p = PicOptions[0];
        auto* g = new QGridLayout(p);
        txtName = textBox(p, "txtName");
        cboQiYi = comboBox(p, "cboQiYi");
        txtYouXianBianHao = textBox(p, "txtYouXianBianHao");
        txtDanWei = textBox(p, "txtDanWei");
        txtDiZhi = textBox(p, "txtDiZhi");
        txtDianHua = textBox(p, "txtDianHua");
        g->addWidget(label(QStringLiteral("名称包含:"), p), 0, 0);
        g->addWidget(txtName, 0, 1);
        g->addWidget(label(QStringLiteral("区 域："), p), 0, 2);
        g->addWidget(cboQiYi, 0, 3);
        g->addWidget(label(QStringLiteral("有线编号:"), p), 0, 4);
        g->addWidget(txtYouXianBianHao, 0, 5);
        g->addWidget(label(QStringLiteral("单位包含："), p), 1, 0);
        g->addWidget(txtDanWei, 1, 1);
        g->addWidget(label(QStringLiteral("地址包含："), p), 1, 2);
        g->addWidget(txtDiZhi, 1, 3);
        g->addWidget(label(QStringLiteral("电话包含："), p), 1, 4);
        g->addWidget(txtDianHua, 1, 5);
        Label2 = label(QStringLiteral("  提示:当找到的记录数超过1000条时，系统将自动打开大窗口以方便查看。"), p);
        Label2->setObjectName(QStringLiteral("Label2"));
        Label2->setWordWrap(true);
        g->addWidget(Label2, 2, 0, 1, 6);
    }
    // 用户费用
    {
        QWidget* p = PicOptions[1];
        auto* g = new QGridLayout(p);
        OptZiLiao = new QRadioButton(
            QStringLiteral("按如下资料查询(此选项查询条件包含用户身份及用户类型中的内容)："), p);
        OptZiLiao->setObjectName(QStringLiteral("OptZiLiao"));
        OptQianFei = new QRadioButton(QStringLiteral("欠费"), p);
        OptQianFei->setObjectName(QStringLiteral("OptQianFei"));
        OptYiShouFei = new QRadioButton(QStringLiteral("已收费"), p);
        OptYiShouFei->setObjectName(QStringLiteral("OptYiShouFei"));
        OptZiLiao->setChecked(true);
        txtFaPiao = textBox(p, "txtFaPiao");
        cboCalc = comboBox(p, "cboCalc");
        cboCalc->addItems({QStringLiteral("报停"), QStringLiteral("未报停")});
        cboCalc->setCurrentIndex(-1);
        cboCalc->setEditText(QString());
        txtYeE1 = textBox(p, "txtYeE1");
        txtYuE2 = textBox(p, "txtYuE2");
        dtpEnd1 = datePicker(p, "dtpEnd1");
        dtpEnd2 = datePicker(p, "dtpEnd2");
        dtpYiShou1 = datePicker(p, "dtpYiShou1");
        dtpYiShou2 = datePicker(p, "dtpYiShou2");
        g->addWidget(OptZiLiao, 0, 0, 1, 6);
        g->addWidget(label(QStringLiteral("宽带编号"), p), 1, 0);
        g->addWidget(txtFaPiao, 1, 1);
        g->addWidget(label(QStringLiteral("计费状态:"), p), 1, 2);
        g->addWidget(cboCalc, 1, 3);
        g->addWidget(label(QStringLiteral("当前余额在"), p), 2, 0);
        g->addWidget(txtYeE1, 2, 1);
        g->addWidget(label(QStringLiteral("与"), p), 2, 2);
        g->addWidget(txtYuE2, 2, 3);
        g->addWidget(label(QStringLiteral("之间；"), p), 2, 4);
        g->addWidget(OptQianFei, 3, 0);
        g->addWidget(label(QStringLiteral("终止日期:"), p), 3, 1);
        g->addWidget(dtpEnd1, 3, 2);
        g->addWidget(label(QStringLiteral("至"), p), 3, 3);
        g->addWidget(dtpEnd2, 3, 4);
        g->addWidget(OptYiShouFei, 4, 0);
        g->addWidget(label(QStringLiteral("收费日期："), p), 4, 1);
        g->addWidget(dtpYiShou1, 4, 2);
        g->addWidget(label(QStringLiteral("至"), p), 4, 3);
        g->addWidget(dtpYiShou2, 4, 4);
    }
    // 用户类型
    {
        QWidget* p = PicOptions[2];
        auto* g = new QGridLayout(p);
        txtAnZhuangRenRuan = textBox(p, "txtAnZhuangRenRuan");
        cboJiBue = comboBox(p, "cboJiBue");
        dtpTimeStart = datePicker(p, "dtpTimeStart");
        dtpEnd = datePicker(p, "dtpEnd");
        g->addWidget(label(QStringLiteral("安装人员为："), p), 0, 0);
        g->addWidget(txtAnZhuangRenRuan, 0, 1);
        g->addWidget(label(QStringLiteral("用户级别为:"), p), 0, 2);
        g->addWidget(cboJiBue, 0, 3);
        g->addWidget(label(QStringLiteral("安装日期起:"), p), 1, 0);
        g->addWidget(dtpTimeStart, 1, 1);
        g->addWidget(label(QStringLiteral("至:"), p), 1, 2);
        g->addWidget(dtpEnd, 1, 3);
    }

    Lvw = new QTreeWidget(this);
    Lvw->setObjectName(QStringLiteral("Lvw"));
    Lvw->setRootIsDecorated(false);
    Lvw->setUniformRowHeights(true);
    Lvw->setAllColumnsShowFocus(true);
    Lvw->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lvw->header()->setSectionsClickable(true);
    Lvw->setHeaderLabels({QString()});
    Lvw->viewport()->installEventFilter(this);

    auto makeButton = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
    };
    makeButton(cmdBeginFind, "cmdBeginFind", QStringLiteral("开始查找(&F)"));
    makeButton(cmdKong, "cmdKong", QStringLiteral("全部清空(&L)"));
    makeButton(cmdView, "cmdView", QStringLiteral("查 看(&K)"));
    makeButton(cmdClose, "cmdClose", QStringLiteral("关  闭(&C)"));
    cmdBeginFind->setDefault(true);
    cmdView->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdBeginFind, cmdKong, cmdView, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* criteriaRow = new QHBoxLayout;
    auto* tabs = new QVBoxLayout;
    tabs->addWidget(tbsOptions);
    for (QWidget* p : PicOptions)
        tabs->addWidget(p);
    criteriaRow->addLayout(tabs, 1);
    criteriaRow->addLayout(buttons);
    auto* top = new QVBoxLayout(this);
    top->addLayout(criteriaRow);
    top->addWidget(Lvw, 1);

    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int i) { skipOnFailure([&] { tbsOptions_Click(i); }); });
    connect(cmdBeginFind, &QPushButton::clicked, this, [this] { cmdBeginFind_Click(); });
    connect(cmdKong, &QPushButton::clicked, this, [this] { cmdKong_Click(); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(Lvw, &QTreeWidget::itemDoubleClicked, this, [this] { Lvw_DblClick(); });
    connect(Lvw->header(), &QHeaderView::sectionClicked, this, [this](int c) { Lvw_ColumnClick(c); });

    tbsOptions_Click(0);
}

fFindUser::~fFindUser()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void fFindUser::load()
{
    trapped([this] {
        setListStatus(QStringLiteral("正在读取数据..."));
        Db& db = dataFile();
        levels_ = std::make_unique<RecordSet>(db, QStringLiteral("SELECT * FROM %1").arg(qid(QStringLiteral("收费级别"))));
        RecordSet areas(db, QStringLiteral("SELECT * FROM %1").arg(qid(QStringLiteral("区域"))));
        FillComboFromRecordset(areas, cboQiYi, QStringLiteral("名称"));
        FillComboFromRecordset(*levels_, cboJiBue, QStringLiteral("级别名称"));
        // Filling a list selects its first entry; a criterion is only what the clerk picks.
        for (QComboBox* c : {cboQiYi, cboJiBue}) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
    });
    const QDate start(1980, 1, 1);
    const QDate today = Clock::today();
    for (QDateEdit* d : {dtpTimeStart, dtpEnd1, dtpYiShou1})
        d->setDate(start);
    for (QDateEdit* d : {dtpEnd, dtpEnd2, dtpYiShou2})
        d->setDate(today);
    setListStatus(QStringLiteral("就绪"));
}

SearchCriteria fFindUser::criteria() const
{
    SearchCriteria c;
    c.mode = OptZiLiao->isChecked()      ? SearchMode::ZiLiao
             : OptYiShouFei->isChecked() ? SearchMode::YiShouFei
                                         : SearchMode::QianFei;
    c.name = txtName->text();
    c.qiYi = cboQiYi->currentText();
    c.youXian = txtYouXianBianHao->text();
    c.danWei = txtDanWei->text();
    c.diZhi = txtDiZhi->text();
    c.dianHua = txtDianHua->text();
    c.faPiao = txtFaPiao->text();
    c.calc = cboCalc->currentText();
    c.yuE1 = txtYeE1->text();
    c.yuE2 = txtYuE2->text();
    c.anZhuang = txtAnZhuangRenRuan->text();
    c.jiBue = cboJiBue->currentText();
    c.timeStart = dtpTimeStart->date();
    c.timeEnd = dtpEnd->date();
    c.end1 = dtpEnd1->date();
    c.end2 = dtpEnd2->date();
    c.yiShou1 = dtpYiShou1->date();
    c.yiShou2 = dtpYiShou2->date();
    return c;
}

void fFindUser::tbsOptions_Click(int index)
{
    for (int i = 0; i < 3; ++i) {
        PicOptions[i]->setVisible(i == index);
        PicOptions[i]->setEnabled(i == index);
    }
}

void fFindUser::cmdBeginFind_Click()
{
    // The button stays off while the search runs: the viewer's fill lets the event loop run.
    cmdBeginFind->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto done = [this] {
        QApplication::restoreOverrideCursor();
        cmdBeginFind->setEnabled(true);
    };
    try {
        Db& db = dataFile();
        SearchStatement s = buildDesktopSearch(criteria(), db);
        auto found = std::make_unique<RecordSet>(db, s.sql, s.binds);
        sFindSql = std::move(s);
        rFind = std::move(found);
        const int n = rFind->recordCount();
        if (n == 0) {
            Lvw->clear();
            done();
            msgBox(QStringLiteral("没有找到用户!"), Buttons::OK, Icon::Information);
            return;
        }
        rFind->moveLast();
        rFind->moveFirst();
        if (n <= kSearchListLimit) {
            FillListViewFromRecordset(*rFind, Lvw, false);
            cmdView->setEnabled(true);
        } else {
            fPView& v = fPView::instance();
            v.setStitle(QStringLiteral("用户查询"));
            v.doFill(querySource(db, sFindSql.sql, sFindSql.binds));
            v.showViewer();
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

void fFindUser::cmdView_Click()
{
    trapped([this] {
        if (!rFind || sFindSql.sql.isEmpty())
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
        fPView& v = fPView::instance();
        v.setStitle(QStringLiteral("用户查询"));
        v.doFill(querySource(dataFile(), sFindSql.sql, sFindSql.binds));
        v.showViewer();
    });
}

void fFindUser::cmdKong_Click()
{
    skipOnFailure([this] { Lvw->clear(); });
}

void fFindUser::cmdClose_Click()
{
    // Inside the main window the frame goes too, or an empty frame is left behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void fFindUser::Lvw_ColumnClick(int column)
{
    skipOnFailure([&] {
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        Lvw->header()->setSortIndicatorShown(true);
        Lvw->header()->setSortIndicator(column, sortOrder_);
        Lvw->setSortingEnabled(true);
        Lvw->sortItems(column, sortOrder_);
    });
}

void fFindUser::Lvw_DblClick()
{
    skipOnFailure([&] {
        QTreeWidgetItem* item = Lvw->currentItem();
        if (!item || !item->isSelected())
            return;
        QString text;
        for (int i = 1; i < item->columnCount(); ++i)
            text += QLatin1Char('\n') + Lvw->headerItem()->text(i) + QStringLiteral(" :  ") + item->text(i);
        msgBox(text, Buttons::OK, Icon::Information, item->text(0));
    });
}

void fFindUser::activated()
{
    setActiveList(Lvw);
    setListTag(Lvw, QStringLiteral("用户查询资料"));
}

void fFindUser::keyPressEvent(QKeyEvent* e)
{
    // A child window has no dialog buttons of its own: Enter searches, Esc closes.
    if (e->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && cmdBeginFind->isEnabled()) {
        cmdBeginFind_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool fFindUser::eventFilter(QObject* o, QEvent* e)
{
    if (o == Lvw->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        skipOnFailure([this] {
            SyncListMenus();
            popUpListMenu(Lvw);
        });
    }
    return QWidget::eventFilter(o, e);
}

} // namespace tv::dunsel
