#include "fNewUser.h"

#include "AccountPrint.h"
#include "AmountBox.h"
#include "WindowFit.h"
#include "AppError.h"
#include "DateBox.h"
#include "Db.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Handoffs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "SubscriberEnv.h"
#include "SubscriberNumber.h"
#include "SubscriberStore.h"
#include "TextNum.h"
#include "AccountPrinting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

namespace {

const QString kNewCaption = QStringLiteral("新增用户 &N");
const QString kConfirmNewCaption = QStringLiteral("确定新增 &O");
const QString kEditCaption = QStringLiteral("资料变更 &E");
const QString kConfirmEditCaption = QStringLiteral("确定修改 &O");
const QString kLeaveRefused = QStringLiteral(
    "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");

QPointer<fNewUser>& theInstance()
{
    static QPointer<fNewUser> p;
    return p;
}

template <typename F>
void reportFailures(F&& f)
{
    try {
        f();
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

QDate endOfYear(const QDate& d) { return QDate(d.year(), 12, 31); }

} // namespace

// ---------------------------------------------------------------- data control

DataControl::DataControl(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto make = [&](const QString& text, const char* name) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(false);
        return b;
    };
    btnFirst = make(QStringLiteral("|◀"), "btnFirst");
    btnPrevious = make(QStringLiteral("◀"), "btnPrevious");
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::StyledPanel);
    btnNext = make(QStringLiteral("▶"), "btnNext");
    btnLast = make(QStringLiteral("▶|"), "btnLast");
    row->addWidget(btnFirst);
    row->addWidget(btnPrevious);
    row->addWidget(caption_, 1);
    row->addWidget(btnNext);
    row->addWidget(btnLast);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(btnFirst, &QToolButton::clicked, this, &DataControl::moveFirst);
    connect(btnPrevious, &QToolButton::clicked, this, &DataControl::movePrevious);
    connect(btnNext, &QToolButton::clicked, this, &DataControl::moveNext);
    connect(btnLast, &QToolButton::clicked, this, &DataControl::moveLast);
}

void DataControl::setCaption(const QString& text) { caption_->setText(text); }
QString DataControl::caption() const { return caption_->text(); }

// ---------------------------------------------------------------- window

fNewUser* fNewUser::instance(bool create)
{
    if (!theInstance() && create)
        theInstance() = new fNewUser;
    return theInstance();
}

fNewUser::fNewUser(QWidget* parent) : QWidget(parent)
{
    setObjectName("fNewUser");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("新增用户"));
    if (!theInstance())
        theInstance() = this;
    buildUi();
    Form_Load();
}

fNewUser::~fNewUser()
{
    if (counted_)
        envOpenForms(-1);
}

RecordSet* fNewUser::recordset() const { return subscriberEnv().rsUsers; }

void fNewUser::buildUi()
{
    auto line = [&](QLineEdit*& e, const char* name, const QString& tip = {}) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (!tip.isEmpty())
            e->setToolTip(tip);
    };
    auto combo = [&](QComboBox*& c, const char* name, const QString& tip) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true); // shows a stored text even when it is no longer an entry
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setToolTip(tip);
        // The lists take no typing: every key that would type is dropped.
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    };
    auto date = [&](QDateEdit*& d, const char* name, const QString& tip) {
        d = new DateBox(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setMinimumDate(nullDate());
        d->setSpecialValueText(QStringLiteral(" "));
        d->setToolTip(tip);
        d->installEventFilter(this);
    };

    line(txtHuHao, "txtHuHao", QStringLiteral("用户的电脑流水编号"));
    line(txtName, "txtName", QStringLiteral("在此输入用户的姓名或单位名称"));
    line(txtDH, "txtDH", QStringLiteral("在此输入电话号码"));
    line(txtAddress, "txtAddress", QStringLiteral("在此输入用户地址"));
    line(txtBanHao, "txtBanHao");
    combo(cboQiYi, "cboQiYi", QStringLiteral("用户所在区域,可在基本资料中预定区域"));
    line(txtShengFenZheng, "txtShengFenZheng");
    line(txtGuangJiHao, "txtGuangJiHao");
    line(txtFangDaQiHao, "txtFangDaQiHao");
    combo(cboLX, "cboLX", QStringLiteral("设定每月应扣的月租"));
    combo(cboAZRY, "cboAZRY", QStringLiteral("新开户的有线安装人员,可在基本资料中设定"));
    date(dtpAZ, "dtpAZ", QStringLiteral("未报停用户启用计费的日期."));
    date(DtpEnd, "DtpEnd", QStringLiteral("月租(服务)到期的日期."));
    cekAutoCalc = new QCheckBox(QStringLiteral("接通,月租至"), this);
    cekAutoCalc->setObjectName("cekAutoCalc");
    cekAutoCalc->setToolTip(QStringLiteral("未选中为报停用户"));
    line(txtZhuJi, "txtZhuJi");
    line(txtFenJi, "txtFenJi");
    line(txtZhuJiCZF, "txtZhuJiCZF", QStringLiteral("此用户的初装费"));
    line(txtFenJiCZF, "txtFenJiCZF", QStringLiteral("此用户的初装费"));
    line(txtZhuJiCLF, "txtZhuJiCLF");
    line(txtFenJiCLF, "txtFenJiCLF");
    line(txtZhuJiWHF, "txtZhuJiWHF");
    line(txtFenJiWHF, "txtFenJiWHF");
    line(txtBeiZhu, "txtBeiZhu", QStringLiteral("备注内容"));
    txtHuHao->setEnabled(false);
    lblSUM = new QLabel(this);
    lblSUM->setObjectName("lblSUM");
    lblSUM->setFrameShape(QFrame::Panel);
    lblSUM->setFrameShadow(QFrame::Sunken);
    lblSUM->setMinimumWidth(90);

    auto button = [&](QPushButton*& b, const QString& caption, const char* name, const QString& tip) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAutoDefault(true);
    };
    button(cmdNew, kNewCaption, "cmdNew", QStringLiteral("新增用户资料，输入内容后再确认；"));
    button(cmdEdit, kEditCaption, "cmdEdit", QStringLiteral("修改当前用户的资料"));
    button(cmdCancel, QStringLiteral("取消更新 &C"), "cmdCancel", QStringLiteral("取消更新用户状态"));
    button(cmdDelet, QStringLiteral("删除用户 &D"), "cmdDelet", QStringLiteral("删除当前的用户"));
    button(cmdFind2, QStringLiteral("查 户 号 &I"), "cmdFind2", QStringLiteral("按用户编号查找"));
    button(cmdFeiYong, QStringLiteral("开户费用 &F"), "cmdFeiYong", QStringLiteral("转到收取开户相关费用界面。"));
    button(cmdPrintDJ, QStringLiteral("打印单据 &U"), "cmdPrintDJ", QStringLiteral("打印用户登记表单据"));
    button(cmdSetup, QStringLiteral("设置单据 &S"), "cmdSetup", QStringLiteral("设定打印用户登记表参数"));
    button(cmdPrint, QStringLiteral("打印全部 &P"), "cmdPrint", QStringLiteral("打印当前用户的所有资料"));
    button(cmdYJ, QStringLiteral("迁户打印 &M"), "cmdYJ", QStringLiteral("打印用户的迁户记录。按打印位置可选三项"));

    dtaUser = new DataControl(this);
    dtaUser->setObjectName("dtaUser");

    // Title and notes.
    auto* title = new QLabel(QStringLiteral(" 开 户 "), this);
    QFont tf = title->font();
    tf.setPointSize(14);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet("color: #000080;");
    auto note = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setWordWrap(true);
        return l;
    };
    QLabel* note1 = note(QStringLiteral(
        "  带*号为必填项目；用鼠标指针指向该项内容或按扭并停留可以查看提示。户号是系统自动产生的,有线牌号也指有线终端编号。"));
    QLabel* note2 = note(QStringLiteral("    说明:点击‘新增用户’按扭后录入各项资料，录完后再按\"确定新增\"完成新增户。"));
    QLabel* note3 = note(QStringLiteral("   选取不同类型，其费用亦可能不同，这取决于您的设置。可以设定多个用户类型。"));
    // The notes are read once; the entry gets the room (the whole window fits an 800 by 600
    // screen inside the main window).
    for (QLabel* l : {note1, note2, note3}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.9);
        l->setFont(f);
    }

    // The frame of input controls.
    auto* frame = new QGroupBox(QStringLiteral("用户资料"), this);
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    g->setHorizontalSpacing(6);
    auto label = [&](const QString& t) { return new QLabel(t, frame); };
    int r = 0;
    g->addWidget(label(QStringLiteral("户 号")), r, 0);
    g->addWidget(txtHuHao, r, 1);
    g->addWidget(label(QStringLiteral("名 称 *")), r, 2);
    g->addWidget(txtName, r, 3, 1, 3);
    ++r;
    g->addWidget(label(QStringLiteral("区 域 *")), r, 0);
    g->addWidget(cboQiYi, r, 1);
    g->addWidget(label(QStringLiteral("有线牌号")), r, 2);
    g->addWidget(txtBanHao, r, 3);
    g->addWidget(label(QStringLiteral("电 话")), r, 4);
    g->addWidget(txtDH, r, 5);
    ++r;
    g->addWidget(label(QStringLiteral("地 址 *")), r, 0);
    g->addWidget(txtAddress, r, 1, 1, 5);
    ++r;
    g->addWidget(label(QStringLiteral("身份证号")), r, 0);
    g->addWidget(txtShengFenZheng, r, 1);
    g->addWidget(label(QStringLiteral("光机号")), r, 2);
    g->addWidget(txtGuangJiHao, r, 3);
    g->addWidget(label(QStringLiteral("放大器号")), r, 4);
    g->addWidget(txtFangDaQiHao, r, 5);
    ++r;
    g->addWidget(label(QStringLiteral("安装人员 *")), r, 0);
    g->addWidget(cboAZRY, r, 1);
    g->addWidget(label(QStringLiteral("报装日期 *")), r, 2);
    g->addWidget(dtpAZ, r, 3);
    g->addWidget(cekAutoCalc, r, 4);
    g->addWidget(DtpEnd, r, 5);
    ++r;
    g->addWidget(label(QStringLiteral("类 型 *")), r, 0);
    g->addWidget(cboLX, r, 1);
    g->addWidget(label(QStringLiteral("主 机")), r, 2);
    g->addWidget(txtZhuJi, r, 3);
    g->addWidget(label(QStringLiteral("分 机")), r, 4);
    g->addWidget(txtFenJi, r, 5);
    ++r;
    g->addWidget(label(QStringLiteral("主机初装费 *:")), r, 0);
    g->addWidget(txtZhuJiCZF, r, 1);
    g->addWidget(label(QStringLiteral("主机材料费")), r, 2);
    g->addWidget(txtZhuJiCLF, r, 3);
    g->addWidget(label(QStringLiteral("主机维护费")), r, 4);
    g->addWidget(txtZhuJiWHF, r, 5);
    ++r;
    g->addWidget(label(QStringLiteral("分机初装费 ：")), r, 0);
    g->addWidget(txtFenJiCZF, r, 1);
    g->addWidget(label(QStringLiteral("分机材料费")), r, 2);
    g->addWidget(txtFenJiCLF, r, 3);
    g->addWidget(label(QStringLiteral("分机维护费")), r, 4);
    g->addWidget(txtFenJiWHF, r, 5);
    ++r;
    g->addWidget(label(QStringLiteral("备  注")), r, 0);
    g->addWidget(txtBeiZhu, r, 1, 1, 3);
    g->addWidget(label(QStringLiteral("合计费用")), r, 4);
    g->addWidget(lblSUM, r, 5);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    for (QPushButton* b : {cmdNew, cmdEdit, cmdCancel, cmdDelet, cmdFind2, cmdFeiYong})
        buttons->addWidget(b);
    buttons->addSpacing(8);
    for (QPushButton* b : {cmdPrintDJ, cmdSetup, cmdPrint, cmdYJ})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* heading = new QHBoxLayout;
    heading->addWidget(title);
    heading->addWidget(note1, 1);
    auto* leftCol = new QVBoxLayout;
    leftCol->setSpacing(3);
    leftCol->addLayout(heading);
    leftCol->addWidget(frame);
    leftCol->addWidget(dtaUser);
    leftCol->addWidget(note2);
    leftCol->addWidget(note3);
    // A larger window (maximised) keeps the rows, the navigation bar and the notes at their own
    // height; the room left over stays below them.
    leftCol->addStretch(1);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(6, 4, 6, 4);
    top->setSpacing(6);
    top->addLayout(leftCol, 1);
    top->addLayout(buttons);

    // Tab goes through the frame row by row, then down the buttons.
    setTabOrderByLayout(this);

    // Commands.
    connect(cmdNew, &QPushButton::clicked, this, &fNewUser::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &fNewUser::cmdEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &fNewUser::cmdCancel_Click);
    connect(cmdDelet, &QPushButton::clicked, this, &fNewUser::cmdDelet_Click);
    connect(cmdFind2, &QPushButton::clicked, this, &fNewUser::cmdFind2_Click);
    connect(cmdFeiYong, &QPushButton::clicked, this, &fNewUser::cmdFeiYong_Click);
    connect(cmdPrintDJ, &QPushButton::clicked, this, &fNewUser::cmdPrintDJ_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &fNewUser::cmdSetup_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &fNewUser::cmdPrint_Click);
    connect(cmdYJ, &QPushButton::clicked, this, &fNewUser::cmdYJ_Click);
    connect(dtaUser, &DataControl::moveFirst, this, [this] { navigate(0); });
    connect(dtaUser, &DataControl::movePrevious, this, [this] { navigate(1); });
    connect(dtaUser, &DataControl::moveNext, this, [this] { navigate(2); });
    connect(dtaUser, &DataControl::moveLast, this, [this] { navigate(3); });

    // What recomputes the fees: counts typed, dates changed by the clerk, a type chosen.
    connect(txtZhuJi, &QLineEdit::textEdited, this, [this] { CalcFeiYong(); });
    connect(txtFenJi, &QLineEdit::textEdited, this, [this] { CalcFeiYong(); });
    for (QDateEdit* d : {dtpAZ, DtpEnd})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (!loading_ && bEditing)
                CalcFeiYong();
        });
    connect(cboLX, qOverload<int>(&QComboBox::activated), this, [this] { typeLookup(); });
    // Any change of a fee box, typed or computed, recomputes the total.
    for (QLineEdit* e : {txtZhuJiCZF, txtFenJiCZF, txtZhuJiCLF, txtFenJiCLF, txtZhuJiWHF, txtFenJiWHF})
        connect(e, &QLineEdit::textChanged, this, [this] { reportFailures([this] { CalcSUM(); }); });
}

void fNewUser::Form_Load()
{
    loading_ = true;
    envOpenForms(+1);
    counted_ = true;
    envStatus(QStringLiteral("正在加载数据,请稍候...."));
    auto& env = subscriberEnv();

    sDatePrefix = huHaoDatePrefix(Clock::today());
    reportFailures([&] {
        iCalcDate = valInt(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("CalcDate"), QStringLiteral("25")));
        bUseDate = Settings::getBool(kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), false);
    });
    reportFailures([&] {
        rUserType.reset();
        if (!env.cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
        rUserType = std::make_unique<RecordSet>(RecordSet::openTable(*env.cnn, kUserTypeTable));
    });
    std::unique_ptr<RecordSet> installers;
    reportFailures([&] {
        if (!env.cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
        installers = std::make_unique<RecordSet>(RecordSet::openTable(*env.cnn, kInstallerTable));
    });
    reportFailures([&] {
        if (env.rsAreas)
            env.rsAreas->requery();
    });
    reportFailures([&] {
        if (env.rsAreas)
            FillComboFromRecordset(*env.rsAreas, cboQiYi, col::MingCheng);
        if (installers)
            FillComboFromRecordset(*installers, cboAZRY, QStringLiteral("Name"));
        if (rUserType) {
            FillComboFromRecordset(*rUserType, cboLX, col::LeiXingMingCheng);
            // Until a type is chosen the fees follow the first type of the table.
            if (rUserType->recordCount() > 0)
                rUserType->moveFirst();
        }
    });
    installers.reset();
    reportFailures([&] { limitLengths(); });
    reportFailures([&] {
        RecordSet* rs = recordset();
        if (rs && !rs->hasCurrent() && rs->recordCount() > 0)
            rs->moveFirst();
        if (rs && rs->hasCurrent())
            vBookmark = rs->bookmark();
        showRow();
    });
    reportFailures([&] { Buttons(0); });
    setDefaultButton(cmdNew);
    envStatus(QStringLiteral("就绪"));
    loading_ = false;
}

// ---------------------------------------------------------------- binding

void fNewUser::limitLengths()
{
    // A box takes no more than its column holds, so an entry is never refused at the last step
    // for a text too long.
    Db* cnn = subscriberEnv().cnn;
    if (!cnn)
        return;
    const std::pair<QLineEdit*, QString> boxes[] = {
        {txtName, col::MingCheng},         {txtBanHao, col::PaiHao},        {txtAddress, col::DiZhi},
        {txtDH, col::DianHua},             {txtShengFenZheng, col::ShenFenZheng},
        {txtGuangJiHao, col::GuangJiHao},  {txtFangDaQiHao, col::FangDaQiHao},
        {txtZhuJi, col::ZhuJiShu},         {txtFenJi, col::FenJiShu},       {txtZhuJiCZF, col::ZhuJiCZF},
        {txtFenJiCZF, col::FenJiCZF},      {txtZhuJiCLF, col::ZhuJiCLF},    {txtFenJiCLF, col::FenJiCLF},
        {txtZhuJiWHF, col::ZhuJiWHF},      {txtFenJiWHF, col::FenJiWHF},    {txtBeiZhu, col::BeiZhu},
    };
    const std::vector<ColumnInfo>& columns = cnn->columns(kUsersTable);
    for (const auto& [box, name] : boxes) {
        for (const ColumnInfo& c : columns) {
            if (c.name != name)
                continue;
            if (c.kind == FieldKind::Text && c.size > 0)
                box->setMaxLength(c.size);
            else if (c.kind == FieldKind::Integer || c.kind == FieldKind::SmallInt || c.kind == FieldKind::TinyInt)
                box->setMaxLength(9); // any nine digits fit the column
            else if (c.kind == FieldKind::Currency)
                box->setMaxLength(15); // money up to hundreds of billions, with fen
        }
    }
}

QDate fNewUser::dateOf(QDateEdit* d) const
{
    return d->date() == nullDate() ? QDate() : d->date();
}

void fNewUser::setDate(QDateEdit* d, const QDate& v)
{
    d->setDate(v.isValid() ? v : nullDate());
}

void fNewUser::setCombo(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(i);
    combo->setEditText(text);
}

void fNewUser::showRow()
{
    const bool wasLoading = loading_;
    loading_ = true;
    RecordSet* rs = recordset();
    const bool has = rs && rs->hasCurrent();
    auto text = [&](const QString& f) { return has ? rs->text(f) : QString(); };
    auto money = [&](const QString& f) { return has && !rs->isNull(f) ? rs->money(f).toGeneralString() : QString(); };
    auto number = [&](const QString& f) {
        return has && !rs->isNull(f) ? QString::number(rs->integer(f)) : QString();
    };
    txtHuHao->setText(text(col::HuHao));
    txtName->setText(text(col::MingCheng));
    setCombo(cboQiYi, text(col::QuYu));
    txtBanHao->setText(text(col::PaiHao));
    txtAddress->setText(text(col::DiZhi));
    txtDH->setText(text(col::DianHua));
    txtShengFenZheng->setText(text(col::ShenFenZheng));
    txtGuangJiHao->setText(text(col::GuangJiHao));
    txtFangDaQiHao->setText(text(col::FangDaQiHao));
    setCombo(cboLX, text(col::YongHuLeiXing));
    setCombo(cboAZRY, text(col::AnZhuangRenYuan));
    setDate(dtpAZ, has ? rs->date(col::BaoZhuangRiQi) : QDate());
    txtZhuJi->setText(number(col::ZhuJiShu));
    txtFenJi->setText(number(col::FenJiShu));
    txtZhuJiCZF->setText(money(col::ZhuJiCZF));
    txtFenJiCZF->setText(money(col::FenJiCZF));
    txtZhuJiCLF->setText(money(col::ZhuJiCLF));
    txtFenJiCLF->setText(money(col::FenJiCLF));
    txtZhuJiWHF->setText(money(col::ZhuJiWHF));
    txtFenJiWHF->setText(money(col::FenJiWHF));
    setDate(DtpEnd, has ? rs->date(col::ZhongZhiRiQi) : QDate());
    cekAutoCalc->setChecked(has && rs->integer(col::JieTongZhuangTai) == 1);
    txtBeiZhu->setText(text(col::BeiZhu));
    loading_ = wasLoading;
}

void fNewUser::writeRow()
{
    RecordSet* rs = recordset();
    if (!rs)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("用户资料"));
    // Other windows may have moved the shared cursor: the entry is written to its own row.
    if (rs->editMode() == EditMode::None)
        rs->edit();
    else
        rs->returnToPending();
    auto setText = [&](const QString& f, const QString& v) {
        if (rs->text(f) != v || rs->isNull(f) != v.isEmpty())
            rs->setValue(f, v);
    };
    auto setNumber = [&](const QString& f, const QString& v) {
        rs->setValue(f, v.trimmed().isEmpty() ? QVariant() : QVariant(qlonglong(valInt(v))));
    };
    // The fee boxes hold amounts (feesAreAmounts took them); an emptied one clears its fee.
    auto setMoney = [&](const QString& f, const QString& v) {
        rs->setValue(f, v.trimmed().isEmpty() ? QVariant() : Db::bindMoney(readAmount(v).value));
    };
    auto setDateField = [&](const QString& f, QDateEdit* d) {
        const QDate v = dateOf(d);
        rs->setValue(f, v.isValid() ? QVariant(v) : QVariant());
    };
    setText(col::MingCheng, txtName->text());
    setText(col::QuYu, cboQiYi->currentText());
    rs->setValue(col::PaiHao, plateValue(txtBanHao->text()));
    setText(col::DiZhi, txtAddress->text());
    setText(col::DianHua, txtDH->text());
    setText(col::ShenFenZheng, txtShengFenZheng->text());
    setText(col::GuangJiHao, txtGuangJiHao->text());
    setText(col::FangDaQiHao, txtFangDaQiHao->text());
    setText(col::YongHuLeiXing, cboLX->currentText());
    setText(col::AnZhuangRenYuan, cboAZRY->currentText());
    setDateField(col::BaoZhuangRiQi, dtpAZ);
    setNumber(col::ZhuJiShu, txtZhuJi->text());
    setNumber(col::FenJiShu, txtFenJi->text());
    setMoney(col::ZhuJiCZF, txtZhuJiCZF->text());
    setMoney(col::FenJiCZF, txtFenJiCZF->text());
    setMoney(col::ZhuJiCLF, txtZhuJiCLF->text());
    setMoney(col::FenJiCLF, txtFenJiCLF->text());
    setMoney(col::ZhuJiWHF, txtZhuJiWHF->text());
    setMoney(col::FenJiWHF, txtFenJiWHF->text());
    setDateField(col::ZhongZhiRiQi, DtpEnd);
    setText(col::BeiZhu, txtBeiZhu->text());
}

// ---------------------------------------------------------------- states

void fNewUser::ControlEnabeld(bool bEnabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtName, cboQiYi, txtDH, txtFangDaQiHao, dtpAZ, DtpEnd, cboAZRY, txtBanHao, cboLX, txtAddress,
             txtGuangJiHao, txtZhuJiCZF, txtBeiZhu, cekAutoCalc, txtShengFenZheng, txtZhuJi, txtFenJi,
             txtZhuJiCLF, txtZhuJiWHF, txtFenJiCZF, txtFenJiWHF, txtFenJiCLF})
        w->setEnabled(bEnabled);
    dtaUser->setEnabled(!bEnabled);
    bEditing = bEnabled;
}

void fNewUser::refreshCaption()
{
    RecordSet* rs = recordset();
    const int count = rs ? rs->recordCount() : 0;
    const int pos = rs && rs->hasCurrent() ? rs->absolutePosition() + 1 : 0;
    dtaUser->setCaption(QStringLiteral("登记用户共:") + QString::number(count) + QStringLiteral("  第:") +
                        QString::number(pos));
}

void fNewUser::Buttons(int iMode)
{
    mode_ = iMode;
    RecordSet* rs = recordset();
    const bool rows = rs && rs->recordCount() >= 1;
    if (iMode == 0) {
        cmdNew->setText(kNewCaption);
        cmdNew->setEnabled(true);
        cmdEdit->setText(kEditCaption);
        cmdEdit->setEnabled(rows);
        cmdCancel->setEnabled(false);
        cmdDelet->setEnabled(rows);
        cmdFind2->setEnabled(rows);
        cmdFeiYong->setEnabled(rows);
        for (QPushButton* b : {cmdPrint, cmdPrintDJ, cmdSetup, cmdYJ})
            b->setEnabled(rows);
        ControlEnabeld(false);
        refreshCaption();
        if (rows)
            CalcSUM();
    } else if (iMode == 1) {
        cmdNew->setText(kConfirmNewCaption);
        cmdNew->setEnabled(true);
        cmdEdit->setEnabled(false);
        cmdCancel->setEnabled(true);
        cmdDelet->setEnabled(false);
        cmdFind2->setEnabled(false);
        cmdFeiYong->setEnabled(true);
        ControlEnabeld(true);
        dtaUser->setCaption(QStringLiteral("正在增加用户..."));
    } else {
        cmdNew->setEnabled(false);
        cmdEdit->setText(kConfirmEditCaption);
        cmdEdit->setEnabled(true);
        cmdCancel->setEnabled(true);
        cmdDelet->setEnabled(false);
        cmdFind2->setEnabled(false);
        cmdFeiYong->setEnabled(true);
        ControlEnabeld(true);
        dtaUser->setCaption(QStringLiteral("正在修改用户..."));
    }
}

void fNewUser::setDefaultButton(QPushButton* b)
{
    defaultButton_ = b;
    for (QPushButton* x : findChildren<QPushButton*>())
        x->setDefault(x == b);
}

void fNewUser::rememberPlace()
{
    RecordSet* rs = recordset();
    if (rs && rs->hasCurrent() && rs->editMode() != EditMode::Adding)
        vBookmark = rs->bookmark();
}

void fNewUser::navigate(int how)
{
    reportFailures([&] {
        RecordSet* rs = recordset();
        if (!rs || rs->recordCount() == 0)
            return;
        switch (how) {
        case 0:
            rs->moveFirst();
            break;
        case 1:
            if (!rs->bof())
                rs->movePrevious();
            if (rs->bof())
                rs->moveFirst();
            break;
        case 2:
            if (!rs->eof())
                rs->moveNext();
            if (rs->eof())
                rs->moveLast();
            break;
        default:
            rs->moveLast();
            break;
        }
        rememberPlace();
        showRow();
        refreshCaption();
        if (mode_ == 0)
            CalcSUM();
    });
}

// ---------------------------------------------------------------- fees

void fNewUser::CalcFeiYong()
{
    std::optional<Tariff> tariff = rUserType ? tariffOfCurrentRow(*rUserType) : std::nullopt;
    const FeeResult r = calcFees(tariff, txtZhuJi->text(), txtFenJi->text(), dateOf(dtpAZ), dateOf(DtpEnd), iCalcDate);
    QLineEdit* boxes[FeeBoxCount] = {txtZhuJiCZF, txtFenJiCZF, txtZhuJiCLF, txtFenJiCLF, txtZhuJiWHF, txtFenJiWHF};
    for (int i = 0; i < FeeBoxCount; ++i)
        if (r.boxes[i])
            boxes[i]->setText(r.boxes[i]->toGeneralString());
    CalcSUM();
}

void fNewUser::CalcSUM()
{
    lblSUM->setText(sumFeeTexts({txtZhuJiCZF->text(), txtFenJiCZF->text(), txtZhuJiCLF->text(), txtFenJiCLF->text(),
                                 txtZhuJiWHF->text(), txtFenJiWHF->text()})
                        .toGeneralString());
}

void fNewUser::typeLookup()
{
    if (inLookup_)
        return;
    const QString t = cboLX->currentText();
    if (t.isEmpty())
        return;
    inLookup_ = true;
    bool found = false;
    try {
        found = rUserType && findType(*rUserType, t);
    } catch (...) {
        found = false;
    }
    if (found) {
        CalcFeiYong();
    } else {
        beep();
        msgBox(QStringLiteral("无类型 '") + t + QStringLiteral("'"), Buttons::OK, Icon::None);
    }
    inLookup_ = false;
}

// ---------------------------------------------------------------- opening an account

qint64 fNewUser::lastReadCounter()
{
    auto& env = subscriberEnv();
    if (env.rsSystem && env.rsSystem->recordCount() > 0) {
        if (!env.rsSystem->hasCurrent())
            env.rsSystem->moveFirst();
        return env.rsSystem->integer(QStringLiteral("liushuihao"));
    }
    if (!env.cnn)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("System"));
    return readCounter(*env.cnn);
}

void fNewUser::cmdNew_Click()
{
    if (cmdNew->text() == kNewCaption)
        startNew();
    else
        confirmNew();
}

void fNewUser::startNew()
{
    try {
        RecordSet* rs = recordset();
        if (!rs)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("用户资料"));
        rememberPlace();
        rs->addNew();
        showRow();
        setDefaultButton(cmdNew);
        loading_ = true;
        setDate(dtpAZ, Clock::today());
        setDate(DtpEnd, endOfYear(Clock::today()));
        loading_ = false;
        cekAutoCalc->setChecked(true);
        Buttons(1);
        // The number as the database gives it now (another desk may have opened accounts since
        // the System row was last read), past any number already taken.
        if (Db* db = subscriberEnv().cnn)
            txtHuHao->setText(nextAccountNumber(*db, bUseDate, sDatePrefix).huHao);
        else
            txtHuHao->setText(makeHuHao(lastReadCounter(), bUseDate, sDatePrefix));
        txtName->setFocus();
    } catch (const AppError& e) {
        loading_ = false;
        cmdCancel_Click();
        ShowError(e);
    } catch (const std::exception& e) {
        loading_ = false;
        cmdCancel_Click();
        ShowError(e);
    }
}

bool fNewUser::CheckEnbaled()
{
    auto stopAt = [](QWidget* w) {
        w->setFocus();
        return false;
    };
    if (txtName->text().isEmpty())
        return stopAt(txtName);
    if (cboQiYi->currentText().isEmpty())
        return stopAt(cboQiYi);
    if (SetDefaultText(txtBanHao, QString()))
        return false;
    if (txtAddress->text().isEmpty())
        return stopAt(txtAddress);
    for (QLineEdit* e : {txtDH, txtShengFenZheng, txtGuangJiHao, txtFangDaQiHao})
        if (SetDefaultText(e, QString()))
            return false;
    if (dateOf(dtpAZ) == QDate(2000, 1, 1) || !dateOf(dtpAZ).isValid()) {
        setDate(dtpAZ, Clock::today());
        return stopAt(dtpAZ);
    }
    if (cboAZRY->currentText().isEmpty())
        return stopAt(cboAZRY);
    if (tagOf(dtpAZ).isEmpty()) {
        // The clerk sees the installation date once per entry.
        setTag(dtpAZ, QStringLiteral("T"));
        return stopAt(dtpAZ);
    }
    if (cboLX->currentText().isEmpty())
        return stopAt(cboLX);
    if (SetDefaultText(txtZhuJi, QStringLiteral("1"))) {
        CalcFeiYong();
        return false;
    }
    if (SetDefaultText(txtFenJi, QStringLiteral("0")))
        return false;
    if (dateOf(DtpEnd) == Clock::today()) {
        setDate(DtpEnd, endOfYear(Clock::today()));
        return stopAt(DtpEnd);
    }
    for (QLineEdit* e : {txtZhuJiCZF, txtZhuJiCLF, txtZhuJiWHF, txtFenJiCZF, txtFenJiCLF, txtFenJiWHF})
        if (SetDefaultText(e, QStringLiteral("0")))
            return false;
    if (!feesAreAmounts())
        return false;
    if (SetDefaultText(txtBeiZhu, QString()))
        return false;
    if (!SelectComboText(cboAZRY)) {
        msgBox(QStringLiteral("安装人员不在资料库中"), Buttons::OK, Icon::Exclamation);
        return stopAt(cboAZRY);
    }
    if (!SelectComboText(cboQiYi)) {
        msgBox(QStringLiteral("区域不在资料库中"), Buttons::OK, Icon::Critical);
        return stopAt(cboQiYi);
    }
    if (!SelectComboText(cboLX)) {
        msgBox(QStringLiteral("没有登记该类型!"), Buttons::OK, Icon::Critical);
        return stopAt(cboLX);
    }
    return true;
}

bool fNewUser::feesAreAmounts()
{
    // Each fee is an amount to the fen ("12.5元" is 12.5); "2o" is refused, naming its box.
    const std::pair<QLineEdit*, QString> fees[] = {
        {txtZhuJiCZF, QStringLiteral("主机初装费 *:")}, {txtZhuJiCLF, QStringLiteral("主机材料费")},
        {txtZhuJiWHF, QStringLiteral("主机维护费")},    {txtFenJiCZF, QStringLiteral("分机初装费 ：")},
        {txtFenJiCLF, QStringLiteral("分机材料费")},    {txtFenJiWHF, QStringLiteral("分机维护费")}};
    for (const auto& [box, label] : fees)
        if (!takeAmount(box, label))
            return false;
    return true;
}

void fNewUser::ClearFieldTags()
{
    for (QObject* o : std::initializer_list<QObject*>{txtDH, txtAddress, txtGuangJiHao, txtFangDaQiHao, txtZhuJiCZF,
                                                      txtBeiZhu, txtShengFenZheng, txtZhuJi, txtFenJi, txtZhuJiCLF,
                                                      txtZhuJiWHF, txtFenJiCZF, txtFenJiWHF, txtFenJiCLF, dtpAZ,
                                                      txtBanHao, cboQiYi, cboLX})
        setTag(o, QString());
}

void fNewUser::confirmNew()
{
    bool ok = false;
    try {
        ok = CheckEnbaled();
    } catch (...) {
        ok = false;
    }
    if (!ok)
        return;
    try {
        RecordSet* rs = recordset();
        if (!rs || !subscriberEnv().cnn)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("用户资料"));
        // The register was read afresh meanwhile (刷新): the entry, still in the boxes, becomes a
        // new row again rather than a change of whatever row is current.
        if (rs->editMode() != EditMode::Adding) {
            CancelPendingEdit(*rs);
            rs->addNew();
        }
        writeRow();
        // What is stored is the number on view. When another desk took it meanwhile, the clerk
        // sees the new one and is told so before the account is saved under it.
        for (int tries = 1;; ++tries) {
            const QString shown = txtHuHao->text();
            const DrawnNumber d = saveNewAccount(*subscriberEnv().cnn, *rs, bUseDate, sDatePrefix, {}, shown);
            if (d.stored)
                break;
            txtHuHao->setText(d.huHao);
            if (tries >= 10)
                throw AppError(ErrNo::Generic, QStringLiteral("无法取得新的户号!"));
            msgBox(QStringLiteral("户号") + shown + QStringLiteral("已被其他工作站使用，新用户的户号改为") + d.huHao
                       + QStringLiteral("。"),
                   Buttons::OK, Icon::Information);
        }
        if (RecordSet* sys = subscriberEnv().rsSystem) {
            try {
                sys->requery();
            } catch (...) {
            }
        }
        // The offers are made again for the next entry (after a refused save the entry stays,
        // and what the clerk already accepted is not asked again).
        ClearFieldTags();
        Buttons(0);
        vBookmark = rs->bookmark();
        showRow();
        cmdNew->setFocus();
    } catch (const AppError& e) {
        keepEntryAfterFailedSave();
        if (e.number() == ErrNo::DuplicateKey) {
            msgBox(QStringLiteral("重复的号码!"), Buttons::OK, Icon::Critical);
            // Only a plate number that another subscriber has sends the clerk to the plate box.
            bool plate = false;
            try {
                plate = subscriberEnv().cnn && plateTaken(*subscriberEnv().cnn, txtBanHao->text());
            } catch (...) {
            }
            if (plate)
                txtBanHao->setFocus();
        }
        ShowError(e);
        return;
    } catch (const std::exception& e) {
        keepEntryAfterFailedSave();
        ShowError(e);
        return;
    }

    const Answer a = msgBox(QStringLiteral("成功保存用户资料!立即填写派工单吗？ 直接回车转到收取开户相关费用界面！ "),
                            Buttons::YesNo, Icon::Question, QString(), 2);
    if (a == Answer::Yes) {
        reportFailures([this] {
            WorkOrderHandoff* w = workOrderHandoff();
            if (!w) {
                msgBox(workOrderWindowMissingText(), Buttons::OK, Icon::Information);
                return;
            }
            w->startWorkOrder(txtHuHao->text());
        });
    } else {
        cmdFeiYong->click();
    }
}

void fNewUser::keepEntryAfterFailedSave()
{
    // The save was rolled back with the number it drew: the clerk corrects the entry and confirms
    // again; the number shown is the one the counter offers now.
    reportFailures([this] {
        if (subscriberEnv().cnn)
            txtHuHao->setText(nextAccountNumber(*subscriberEnv().cnn, bUseDate, sDatePrefix).huHao);
    });
}

void fNewUser::cmdFeiYong_Click()
{
    if (!feesAreAmounts())
        return;
    reportFailures([this] {
        PaymentHandoff* p = paymentHandoff();
        if (!p) {
            msgBox(paymentWindowMissingText(), Buttons::OK, Icon::Information);
            return;
        }
        CalcSUM();
        OpeningFeeRequest req;
        req.huHao = txtHuHao->text();
        req.chargeType = QStringLiteral("开户费用");
        req.businessFee = Money::fromText(lblSUM->text()) - Money::fromText(txtZhuJiWHF->text()) -
                          Money::fromText(txtFenJiWHF->text());
        const QDate installed = dateOf(dtpAZ);
        // The period starts where the opening's own month count starts, so the payment window
        // counts the same months as the maintenance fees here (also for an end date in a later
        // year).
        req.periodStart = installed.isValid() ? openingPeriodStart(installed, iCalcDate) : Clock::today();
        req.periodEnd = dateOf(DtpEnd);
        req.zhuJiCZF = Money::fromText(txtZhuJiCZF->text());
        req.fenJiCZF = Money::fromText(txtFenJiCZF->text());
        req.zhuJiCLF = Money::fromText(txtZhuJiCLF->text());
        req.fenJiCLF = Money::fromText(txtFenJiCLF->text());
        p->collectOpeningFees(req);
    });
}

// ---------------------------------------------------------------- cancel, find, edit, delete

void fNewUser::cmdCancel_Click()
{
    RecordSet* rs = recordset();
    reportFailures([&] { Buttons(0); });
    if (rs)
        CancelPendingEdit(*rs);
    cmdNew->setFocus();
    ClearFieldTags();
    try {
        if (rs && vBookmark.isValid())
            rs->moveToBookmark(vBookmark);
        if (rs && !rs->hasCurrent() && rs->recordCount() > 0)
            rs->moveFirst();
    } catch (...) {
    }
    showRow();
    reportFailures([&] { Buttons(0); });
    setDefaultButton(cmdNew);
}

bool fNewUser::FindUser(const QString& sFindIn)
{
    QString sFind = sFindIn;
    rememberPlace();
    if (sFind.isEmpty()) {
        const auto answer = inputBox(QStringLiteral("请输入要查找的户号:"));
        sFind = answer.value_or(QString());
    }
    if (sFind.isEmpty())
        return false;
    RecordSet* rs = recordset();
    bool found = false;
    if (rs && rs->recordCount() > 0)
        found = rs->findFirst(col::HuHao, sFind);
    if (!found) {
        if (rs && vBookmark.isValid())
            rs->moveToBookmark(vBookmark);
        return false;
    }
    showRow();
    refreshCaption();
    if (mode_ == 0)
        CalcSUM();
    return true;
}

void fNewUser::cmdFind2_Click()
{
    const auto answer = inputBox(QStringLiteral("请输入要查找的编号:"));
    if (!answer || answer->isEmpty())
        return;
    reportFailures([&] { FindUser(*answer); });
}

void fNewUser::EditZiLiao(bool /*bPai*/)
{
    if (!envCheckRight(QStringLiteral("修改数据")))
        return;
    RecordSet* rs = recordset();
    try {
        if (cmdEdit->text() == kEditCaption) {
            if (!rs || !rs->hasCurrent())
                throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("用户资料"));
            rememberPlace();
            // The row being edited is this one, whatever other windows do with the cursor.
            CancelPendingEdit(*rs);
            editKey_ = rs->bookmark();
            rs->edit();
            setDefaultButton(cmdEdit);
            Buttons(2);
            cekAutoCalc->setEnabled(false);
            txtName->setFocus();
        } else {
            // Counts left empty are stored as 0.
            if (txtZhuJi->text().isEmpty())
                txtZhuJi->setText(QStringLiteral("0"));
            if (txtFenJi->text().isEmpty())
                txtFenJi->setText(QStringLiteral("0"));
            if (!feesAreAmounts())
                return;
            if (!rs)
                throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("用户资料"));
            if (rs->editMode() != EditMode::Editing) {
                // The pending change was dropped (a failed save, the register read afresh): take
                // up the same row again by its key.
                CancelPendingEdit(*rs);
                if (!editKey_.isValid() || !rs->moveToBookmark(editKey_))
                    throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录。"));
                rs->edit();
            }
            writeRow();
            rs->update();
            editKey_ = QVariant();
            Buttons(0);
            setDefaultButton(cmdNew);
            if (vBookmark.isValid())
                rs->moveToBookmark(vBookmark);
            showRow();
            refreshCaption();
        }
    } catch (const AppError& e) {
        if (rs)
            CancelPendingEdit(*rs);
        ShowError(e);
    } catch (const std::exception& e) {
        if (rs)
            CancelPendingEdit(*rs);
        ShowError(e);
    }
}

bool fNewUser::DelRecordset()
{
    if (!envCheckRight(QStringLiteral("修改数据")))
        return false;
    RecordSet* rs = recordset();
    try {
        const bool has = rs && rs->hasCurrent();
        const QString huHao = has ? rs->text(col::HuHao) : QString();
        if (has) {
            const QDate end = rs->date(col::ZhongZhiRiQi);
            if (end.isValid() && end > Clock::today()) {
                if (msgBox(QStringLiteral("用户:'") + huHao + QStringLiteral("',服务未到期或欠费,真的要删除吗？"),
                           Buttons::YesNo, Icon::Critical, QString(), 1) != Answer::Yes)
                    return false;
            }
        }
        if (msgBox(QStringLiteral("删除此用户将不可撤消操作， 确实要删除用户: '") + huHao + QStringLiteral("'"),
                   Buttons::YesNo, Icon::Question, QString(), 2) != Answer::Yes)
            return false;
        if (!rs)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("用户资料"));
        deleteCurrentSubscriber(*rs);
        rememberPlace();
        showRow();
        Buttons(0);
        return true;
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    return false;
}

// ---------------------------------------------------------------- printing

void fNewUser::PrintDengJi(bool bSetup)
{
    try {
        RegistrationFormInput in;
        in.huHao = txtHuHao->text();
        in.name = txtName->text();
        in.shenFenZheng = txtShengFenZheng->text();
        in.banHao = txtBanHao->text();
        in.type = cboLX->currentText();
        in.installed = dateOf(dtpAZ);
        in.address = txtAddress->text();
        in.zhuJi = txtZhuJi->text();
        in.fenJi = txtFenJi->text();
        in.zhuJiCZF = txtZhuJiCZF->text();
        in.fenJiCZF = txtFenJiCZF->text();
        in.zhuJiWHF = txtZhuJiWHF->text();
        in.fenJiWHF = txtFenJiWHF->text();
        in.end = dateOf(DtpEnd);
        printAccountJob(1, registrationFormValues(in), bSetup);
    } catch (const AppError& e) {
        msgBox(e.description() + QStringLiteral(" 检查打印机是否安装或文件是否完整！"), Buttons::OK, Icon::Critical);
    } catch (const std::exception& e) {
        msgBox(QString::fromUtf8(e.what()) + QStringLiteral(" 检查打印机是否安装或文件是否完整！"), Buttons::OK,
               Icon::Critical);
    }
}

void fNewUser::YJprint(int iNum)
{
    printAccountJob(2, moveRecordValues(iNum, Clock::today(), liveText(txtAddress)), true);
}

void fNewUser::cmdPrint_Click()
{
    RecordSet* rs = recordset();
    if (!rs || !subscriberEnv().printRecord)
        return;
    // The record printed is the one this window shows, wherever others left the cursor.
    if (rs->editMode() != EditMode::None)
        rs->returnToPending();
    reportFailures([&] { subscriberEnv().printRecord(*rs, QStringLiteral("用 户 登 记 表")); });
}

void fNewUser::cmdYJ_Click()
{
    fMenu::instance()->mnuYj->popup(QCursor::pos());
}

fMenu* fMenu::instance()
{
    static fMenu* m = new fMenu;
    return m;
}

fMenu::fMenu()
{
    setObjectName("fMenu");
    mnuYj = new QMenu(QStringLiteral("移机打印 &R"));
    mnuYj->setObjectName("mnuYj");
    mnuOne = mnuYj->addAction(QStringLiteral("一次移机"));
    mnuOne->setObjectName("mnuOne");
    mnuTwo = mnuYj->addAction(QStringLiteral("二次移机"));
    mnuTwo->setObjectName("mnuTwo");
    mnuThree = mnuYj->addAction(QStringLiteral("三次移机"));
    mnuThree->setObjectName("mnuThree");
    auto hook = [](QAction* a, int n) {
        QObject::connect(a, &QAction::triggered, [n] {
            if (fNewUser* w = fNewUser::instance(false))
                reportFailures([&] { w->YJprint(n); });
        });
    };
    hook(mnuOne, 1);
    hook(mnuTwo, 2);
    hook(mnuThree, 3);
}

// ---------------------------------------------------------------- leaving the window

bool fNewUser::closeWindow()
{
    QWidget* w = frame_ ? static_cast<QWidget*>(frame_.data()) : static_cast<QWidget*>(this);
    return w->close();
}

void fNewUser::closeEvent(QCloseEvent* e)
{
    if (bEditing) {
        e->ignore();
        // This refusal is the one the clerk sees; a take-back still queued would repeat it.
        takeBackPending_ = false;
        refusing_ = true;
        bringToFront();
        msgBox(kLeaveRefused, Buttons::OK, Icon::Critical);
        bringToFront();
        refusing_ = false;
        return;
    }
    QWidget::closeEvent(e);
}

void fNewUser::keyPressEvent(QKeyEvent* e)
{
    // A child window has no dialog of its own to press the default button on Enter.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && defaultButton_ && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void fNewUser::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (frame_)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame_ = sub;
        if (QMdiArea* area = sub->mdiArea()) {
            activeInArea_ = area->activeSubWindow() == sub;
            connect(area, &QMdiArea::subWindowActivated, this, &fNewUser::onSubWindowActivated);
        }
    }
}

void fNewUser::onSubWindowActivated(QMdiSubWindow* w)
{
    // No window at all: the whole program lost the focus (a message box, another program); that
    // is not the clerk switching windows.
    if (!w || refusing_)
        return;
    const bool mine = (w == frame_);
    if (mine && !activeInArea_) {
        activeInArea_ = true;
        Form_Activate();
    } else if (!mine && activeInArea_) {
        activeInArea_ = false;
        Form_Deactivate();
    }
}

void fNewUser::Form_Activate()
{
    RecordSet* rs = recordset();
    if (!rs || bEditing)
        return;
    try {
        if (vBookmark.isValid())
            rs->moveToBookmark(vBookmark);
    } catch (...) {
    }
    showRow();
    reportFailures([&] { Buttons(0); });
}

void fNewUser::Form_Deactivate()
{
    if (bEditing) {
        refuseLeaving();
        return;
    }
    rememberPlace();
}

void fNewUser::refuseLeaving()
{
    // The window that took the activation may still be on its way in (a list filling, the main
    // window making it active once more): the account window takes the focus back once that is
    // done, and says why once, however many activations the switch took.
    if (takeBackPending_)
        return;
    takeBackPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!takeBackPending_)
            return;
        takeBackPending_ = false;
        if (!bEditing)
            return;
        refusing_ = true;
        bringToFront();
        msgBox(kLeaveRefused, Buttons::OK, Icon::Critical);
        // The box itself may have moved the activation; keys go to this window, in front.
        bringToFront();
        refusing_ = false;
    });
}

void fNewUser::bringToFront()
{
    if (frame_ && frame_->mdiArea()) {
        if (frame_->isMinimized())
            frame_->showNormal();
        frame_->mdiArea()->setActiveSubWindow(frame_);
        frame_->raise();
        activeInArea_ = true;
    }
    raise();
    QWidget* f = focusWidget();
    if (f && isAncestorOf(f) && f->isEnabled())
        f->setFocus(Qt::OtherFocusReason);
    else if (txtName->isEnabled())
        txtName->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

bool fNewUser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool inList = watched == cboQiYi || watched == cboAZRY || watched == cboLX ||
                            watched == cboQiYi->lineEdit() || watched == cboAZRY->lineEdit() ||
                            watched == cboLX->lineEdit();
        if (inList && (!k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) &&
            k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Tab &&
            k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Escape)
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QWidget::eventFilter(watched, event);
        if (watched == cboLX && bEditing && !loading_)
            typeLookup();
        else if ((watched == dtpAZ || watched == DtpEnd) && bEditing && !loading_)
            CalcFeiYong();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tv
