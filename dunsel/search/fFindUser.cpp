/*
 * The desktop's subscriber search window, kept as a single instance that is created and loaded on
 * first use. It adds its own boxes and a close button to the shared search window, arranges them,
 * and fills the region and level lists from the database. For a search, the boxes are read into
 * criteria, which buildDesktopSearch turns into the statement.
 */
#include "fFindUser.h"

#include "AppError.h"
#include "Db.h"
#include "ListHost.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"

#include <QHBoxLayout>
#include <QTreeWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {

// Does not own the window. It is set on creation and cleared by the destructor, so a later call
// makes a new window instead of returning a dangling pointer.
fFindUser* g_instance = nullptr;

} // namespace

// With create false this only looks up the window and may return null.
fFindUser* fFindUser::instance(bool create)
{
    if (!g_instance && create) {
        g_instance = new fFindUser;
        // Loading waits until the constructor has finished, when virtual calls reach this class.
        // The pointer is already set, so a nested call finds the same window.
        g_instance->load();
    }
    return g_instance;
}

// The hint spells out the limit of 1000 as text, so it must be changed together with
// kSearchListLimit.
fFindUser::fFindUser(QWidget* parent)
    : SubscriberFindWindow(
          Texts{
              .size = {900, 600},
              .hint = QStringLiteral("  提示:当找到的记录数超过1000条时，系统将自动打开大窗口以方便查看。"),
              .byEndDate = QStringLiteral("欠费"),
              .byChargeDate = QStringLiteral("已收费"),
              .connection = {QStringLiteral("报停"), QStringLiteral("未报停")},
              .typeCaption = QStringLiteral("用户级别为:"),
              .installedCaption = QStringLiteral("安装日期起:"),
              .findCaption = QStringLiteral("开始查找(&F)"),
              .clearCaption = QStringLiteral("全部清空(&L)"),
              .viewCaption = QStringLiteral("查 看(&K)"),
              .listLimit = kSearchListLimit,
              .tagNumbers = false,
              // The desktop sets no status texts while it searches.
              .searchingText = {},
          },
          parent)
{
    // These boxes must exist before layPanels, which takes their pointers.
    txtDanWei = textBox(PicOptions[0], "txtDanWei");
    txtFaPiao = textBox(PicOptions[1], "txtFaPiao");
    txtYeE1 = textBox(PicOptions[1], "txtYeE1");
    txtYuE2 = textBox(PicOptions[1], "txtYuE2");
    layPanels({{{QStringLiteral("名称包含:"), txtName}, {QStringLiteral("区 域："), cboQiYi},
                {QStringLiteral("有线编号:"), txtYouXianBianHao}},
               {{QStringLiteral("单位包含："), txtDanWei}, {QStringLiteral("地址包含："), txtDiZhi},
                {QStringLiteral("电话包含："), txtDianHua}}},
              {{{QStringLiteral("宽带编号"), txtFaPiao}, {QStringLiteral("计费状态:"), cboCalc}},
               {{QStringLiteral("当前余额在"), txtYeE1}, {QStringLiteral("与"), txtYuE2}, {QStringLiteral("之间；")}}},
              6);

    cmdClose = new QPushButton(QStringLiteral("关  闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdBeginFind, cmdKong, cmdView, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* criteriaRow = new QHBoxLayout;
    criteriaRow->addLayout(criteriaColumn(), 1);
    criteriaRow->addLayout(buttons);
    auto* top = new QVBoxLayout(this);
    top->addLayout(criteriaRow);
    // The stretch gives the result list the height left over when the window grows.
    top->addWidget(Lvw, 1);
    chainFocus({cmdBeginFind, cmdKong, cmdView, cmdClose, Lvw});

    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

fFindUser::~fFindUser()
{
    // A window constructed directly, not through instance(), must not clear the pointer to the
    // shared one.
    if (g_instance == this)
        g_instance = nullptr;
}

Db* fFindUser::database()
{
    // Shared keeps ownership, and the pointer is null while no connection is set.
    return Shared::cnn.get();
}

void fFindUser::setStatus(const QString& text)
{
    setListStatus(text);
}

void fFindUser::fillLists()
{
    Db& db = Db::required(database());
    // The levels stay in a member after this method returns, while the areas are needed only to
    // fill their box. A repeated call replaces the earlier record set.
    levels_ = std::make_unique<RecordSet>(db, QStringLiteral("SELECT * FROM %1").arg(qid(QStringLiteral("收费级别"))));
    RecordSet areas(db, QStringLiteral("SELECT * FROM %1").arg(qid(QStringLiteral("区域"))));
    FillComboFromRecordset(areas, cboQiYi, QStringLiteral("名称"));
    FillComboFromRecordset(*levels_, cboJiBue, QStringLiteral("级别名称"));
}

SearchCriteria fFindUser::criteria() const
{
    // The unit, broadband number and balance boxes are the desktop's own.
    return readCriteria<SearchCriteria>(SearchMode::QianFei, {{txtYouXianBianHao, &SearchCriteria::youXian},
                                                              {txtDanWei, &SearchCriteria::danWei},
                                                              {txtFaPiao, &SearchCriteria::faPiao},
                                                              {txtYeE1, &SearchCriteria::yuE1},
                                                              {txtYuE2, &SearchCriteria::yuE2}});
}

SearchStatement fFindUser::search(Db& db) const
{
    // The boxes are read afresh on each call, so the statement reflects what they hold at that
    // moment.
    return buildDesktopSearch(criteria(), db);
}

void fFindUser::cmdClose_Click()
{
    // Inside the main window the frame goes too, or an empty frame is left behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace tv::dunsel
