#include "fNewUser.h"

#include "AccountPrint.h"
#include "AmountBox.h"
#include "AppError.h"
#include "Clock.h"
#include "Db.h"
#include "Dialogs.h"
#include "Handoffs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "SubscriberEnv.h"
#include "SubscriberNumber.h"
#include "SubscriberStore.h"
#include "TextBox.h"
#include "TextNum.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace tv::kalmor {

namespace {

const QString kEditCaption = QStringLiteral("资料变更 &E");

QDate endOfYear(const QDate& d) { return QDate(d.year(), 12, 31); }

AccountWindow::Edition serverEdition()
{
    return {.tips = {QStringLiteral("在此输入用户的姓名或单位名称"), QStringLiteral("在此输入电话号码"),
                     QStringLiteral("在此输入用户地址"), QStringLiteral("设定每月应扣的月租"),
                     QStringLiteral("新开户的有线安装人员,可在基本资料中设定")},
            .billing = {QStringLiteral("接通,月租至"), QStringLiteral("未选中为报停用户")},
            .captions = {QStringLiteral("cmdNew"), QStringLiteral("新增用户资料，输入内容后再确认；"), kEditCaption,
                         QStringLiteral("取消更新 &C"), QStringLiteral("取消更新用户状态"), QStringLiteral("查 户 号 &I"),
                         QStringLiteral("打印单据 &B"), QStringLiteral("设置单据 &G"), QStringLiteral("打印全部 &A")},
            .buttonsAutoDefault = true,
            .datesMayBeEmpty = true,
            .openForms = [](int delta) { envOpenForms(delta); },
            .checkRight = envCheckRight,
            .showChild = [](QWidget* w) { envShowChild(w); }};
}

} // namespace

// ---------------------------------------------------------------- window

fNewUser* fNewUser::instance(bool create)
{
    return instanceOf<fNewUser>(create, [] { new fNewUser; });
}

fNewUser::fNewUser(QWidget* parent) : AccountWindow(serverEdition(), parent)
{
    setWindowTitle(QStringLiteral("新增用户"));
    buildUi();
    Form_Load();
}

fNewUser::~fNewUser() = default;

RecordSet* fNewUser::recordset() const { return subscriberEnv().rsUsers; }

void fNewUser::buildUi()
{
    txtHuHao = makeLine("txtHuHao", QStringLiteral("用户的电脑流水编号"));
    txtBanHao = makeLine("txtBanHao");
    txtShengFenZheng = makeLine("txtShengFenZheng");
    txtGuangJiHao = makeLine("txtGuangJiHao");
    txtFangDaQiHao = makeLine("txtFangDaQiHao");
    DtpEnd = makeDate("DtpEnd", QStringLiteral("月租(服务)到期的日期."));
    txtZhuJi = makeLine("txtZhuJi");
    txtFenJi = makeLine("txtFenJi");
    txtZhuJiCZF = makeLine("txtZhuJiCZF", QStringLiteral("此用户的初装费"));
    txtFenJiCZF = makeLine("txtFenJiCZF", QStringLiteral("此用户的初装费"));
    txtZhuJiCLF = makeLine("txtZhuJiCLF");
    txtFenJiCLF = makeLine("txtFenJiCLF");
    txtZhuJiWHF = makeLine("txtZhuJiWHF");
    txtFenJiWHF = makeLine("txtFenJiWHF");
    txtHuHao->setEnabled(false);
    lblSUM = new QLabel(this);
    lblSUM->setObjectName("lblSUM");
    lblSUM->setFrameShape(QFrame::Panel);
    lblSUM->setFrameShadow(QFrame::Sunken);
    lblSUM->setMinimumWidth(90);

    cmdNew = newButton();
    cmdFeiYong = makeButton(QStringLiteral("开户费用 &F"), "cmdFeiYong", QStringLiteral("转到收取开户相关费用界面。"));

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
    auto* g = frameGrid();
    g->setVerticalSpacing(3);
    g->setHorizontalSpacing(6);
    addRow(g, 0, {{QStringLiteral("户 号"), txtHuHao}, {QStringLiteral("名 称 *"), txtName, 3}});
    addRow(g, 1, {{QStringLiteral("区 域 *"), cboQiYi}, {QStringLiteral("有线牌号"), txtBanHao},
                  {QStringLiteral("电 话"), txtDH}});
    addRow(g, 2, {{QStringLiteral("地 址 *"), txtAddress, 5}});
    addRow(g, 3, {{QStringLiteral("身份证号"), txtShengFenZheng}, {QStringLiteral("光机号"), txtGuangJiHao},
                  {QStringLiteral("放大器号"), txtFangDaQiHao}});
    addRow(g, 4, {{QStringLiteral("安装人员 *"), cboAZRY}, {QStringLiteral("报装日期 *"), dtpAZ}});
    g->addWidget(cekAutoCalc, 4, 4);
    g->addWidget(DtpEnd, 4, 5);
    addRow(g, 5, {{QStringLiteral("类 型 *"), cboLX}, {QStringLiteral("主 机"), txtZhuJi},
                  {QStringLiteral("分 机"), txtFenJi}});
    addRow(g, 6, {{QStringLiteral("主机初装费 *:"), txtZhuJiCZF}, {QStringLiteral("主机材料费"), txtZhuJiCLF},
                  {QStringLiteral("主机维护费"), txtZhuJiWHF}});
    addRow(g, 7, {{QStringLiteral("分机初装费 ："), txtFenJiCZF}, {QStringLiteral("分机材料费"), txtFenJiCLF},
                  {QStringLiteral("分机维护费"), txtFenJiWHF}});
    addRow(g, 8, {{QStringLiteral("备  注"), txtBeiZhu, 3}, {QStringLiteral("合计费用"), lblSUM}});

    auto* heading = new QHBoxLayout;
    heading->addWidget(title);
    heading->addWidget(note1, 1);
    QVBoxLayout* leftCol = frameColumn(heading);
    leftCol->setSpacing(3);
    leftCol->addWidget(note2);
    leftCol->addWidget(note3);
    // A larger window (maximised) keeps the rows, the navigation bar and the notes at their own
    // height; the room left over stays below them.
    leftCol->addStretch(1);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(6, 4, 6, 4);
    top->setSpacing(6);
    top->addLayout(leftCol, 1);
    top->addLayout(buttonColumn({cmdNew, cmdEdit, cmdCancel, cmdDelet, cmdFind2, cmdFeiYong}));

    // The controls whose offers are made once per entry.
    setOffered({txtDH, txtAddress, txtGuangJiHao, txtFangDaQiHao, txtZhuJiCZF, txtBeiZhu, txtShengFenZheng, txtZhuJi,
                txtFenJi, txtZhuJiCLF, txtZhuJiWHF, txtFenJiCZF, txtFenJiWHF, txtFenJiCLF, dtpAZ, txtBanHao, cboQiYi,
                cboLX});
    setInputs({txtName, cboQiYi, txtDH, txtFangDaQiHao, dtpAZ, DtpEnd, cboAZRY, txtBanHao, cboLX, txtAddress,
               txtGuangJiHao, txtZhuJiCZF, txtBeiZhu, cekAutoCalc, txtShengFenZheng, txtZhuJi, txtFenJi, txtZhuJiCLF,
               txtZhuJiWHF, txtFenJiCZF, txtFenJiWHF, txtFenJiCLF});
    StateButtons states;
    states.whenRows = {cmdEdit, cmdDelet, cmdFind2, cmdFeiYong, cmdPrint, cmdPrintDJ, cmdSetup, cmdYJ};
    states.offAdding = {cmdEdit, cmdDelet, cmdFind2};
    states.onAdding = {cmdFeiYong};
    states.offEditing = {cmdNew, cmdDelet, cmdFind2};
    states.onEditing = {cmdCancel, cmdFeiYong};
    setStateButtons(std::move(states));

    finishControls();
    connect(cmdFeiYong, &QPushButton::clicked, this, &fNewUser::cmdFeiYong_Click);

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
        connect(e, &QLineEdit::textChanged, this, [this] { trapped([this] { CalcSUM(); }); });
}

void fNewUser::Form_Load()
{
    loading_ = true;
    countOpen();
    envStatus(QStringLiteral("正在加载数据,请稍候...."));
    auto& env = subscriberEnv();

    sDatePrefix = huHaoDatePrefix(Clock::today());
    trapped([&] {
        iCalcDate = valInt(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("CalcDate"), QStringLiteral("25")));
        bUseDate = Settings::getBool(kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), false);
    });
    trapped([&] {
        rUserType.reset();
        openUserTypes();
    });
    std::unique_ptr<RecordSet> installers;
    trapped([&] {
        if (!env.cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
        installers = std::make_unique<RecordSet>(RecordSet::openTable(*env.cnn, kInstallerTable));
    });
    trapped([&] {
        if (env.rsAreas)
            env.rsAreas->requery();
    });
    trapped([&] {
        if (env.rsAreas)
            FillComboFromRecordset(*env.rsAreas, cboQiYi, col::MingCheng);
        if (installers)
            FillComboFromRecordset(*installers, cboAZRY, QStringLiteral("Name"));
        if (rUserType)
            FillComboFromRecordset(*rUserType, cboLX, col::LeiXingMingCheng);
    });
    installers.reset();
    trapped([&] { limitLengths(); });
    trapped([&] {
        RecordSet* rs = recordset();
        if (rs && !rs->hasCurrent() && rs->recordCount() > 0)
            rs->moveFirst();
        if (rs && rs->hasCurrent())
            vBookmark = rs->bookmark();
        showRow();
    });
    trapped([&] { Buttons(0); });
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

void fNewUser::rememberPlace()
{
    RecordSet* rs = recordset();
    if (rs && rs->hasCurrent() && rs->editMode() != EditMode::Adding)
        vBookmark = rs->bookmark();
}

// ---------------------------------------------------------------- fees

std::optional<Tariff> fNewUser::shownTariff()
{
    // The fees follow the type the clerk sees in the box, not whichever row the type list was
    // last moved to (another subscriber's type, or the type chosen for the account before).
    const QString t = cboLX->currentText();
    if (!rUserType || t.isEmpty())
        return std::nullopt;
    try {
        if (findType(*rUserType, t))
            return tariffOfCurrentRow(*rUserType);
    } catch (...) { // the types already read, in memory: without a rate each box keeps its amount
    }
    return std::nullopt;
}

void fNewUser::openUserTypes()
{
    auto& env = subscriberEnv();
    if (!env.cnn)
        throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
    rUserType = std::make_unique<RecordSet>(RecordSet::openTable(*env.cnn, kUserTypeTable));
}

void fNewUser::readList(QComboBox* list)
{
    auto& env = subscriberEnv();
    if (list == cboLX) {
        openUserTypes();
        FillComboFromRecordset(*rUserType, cboLX, col::LeiXingMingCheng);
    } else if (list == cboQiYi) {
        if (!env.rsAreas)
            return;
        env.rsAreas->requery();
        FillComboFromRecordset(*env.rsAreas, cboQiYi, col::MingCheng);
    } else if (list == cboAZRY) {
        if (!env.cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
        RecordSet installers = RecordSet::openTable(*env.cnn, kInstallerTable);
        FillComboFromRecordset(installers, cboAZRY, QStringLiteral("Name"));
    }
}

void fNewUser::CalcFeiYong()
{
    // Without a type in the box (or one the table does not know) no rate applies: each box keeps
    // its amount.
    const std::optional<Tariff> tariff = shownTariff();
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
        // Types the load could not read are read now; a failure is told as itself, not as a type
        // that does not exist.
        if (!rUserType) {
            openUserTypes();
            // The list offers the types now, the type shown kept.
            FillComboFromRecordset(*rUserType, cboLX, col::LeiXingMingCheng);
            setCombo(cboLX, t);
        }
        found = findType(*rUserType, t);
    } catch (const std::exception& e) {
        ShowError(e);
        inLookup_ = false;
        return;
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
    if (!given({txtName, cboQiYi}) || SetDefaultText(txtBanHao, QString()) || !given({txtAddress}))
        return false;
    for (QLineEdit* e : {txtDH, txtShengFenZheng, txtGuangJiHao, txtFangDaQiHao})
        if (SetDefaultText(e, QString()))
            return false;
    if (dateOf(dtpAZ) == QDate(2000, 1, 1) || !dateOf(dtpAZ).isValid()) {
        setDate(dtpAZ, Clock::today());
        return stopAt(dtpAZ);
    }
    if (!given({cboAZRY}))
        return false;
    if (tagOf(dtpAZ).isEmpty()) {
        // The clerk sees the installation date once per entry.
        setTag(dtpAZ, QStringLiteral("T"));
        return stopAt(dtpAZ);
    }
    if (!given({cboLX}))
        return false;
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
    return textsTaken() && listsAreEntries();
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

void fNewUser::confirmNew()
{
    const bool ok = [this] {
        try {
            return CheckEnbaled();
        } catch (...) {
            return false; // a step that fails ends the walk with False, and nothing is said
        }
    }();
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
            } catch (...) { // the shared System row only proposes the next 户号; the save looks it up itself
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
            } catch (...) { // which box gets the focus only; "重复的号码!" has been said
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
        trapped([this] {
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
    trapped([this] {
        if (subscriberEnv().cnn)
            txtHuHao->setText(nextAccountNumber(*subscriberEnv().cnn, bUseDate, sDatePrefix).huHao);
    });
}

void fNewUser::cmdFeiYong_Click()
{
    if (!feesAreAmounts())
        return;
    trapped([this] {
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
    trapped([&] { Buttons(0); });
    if (rs)
        CancelPendingEdit(*rs);
    cmdNew->setFocus();
    ClearFieldTags();
    try {
        if (rs && vBookmark.isValid())
            rs->moveToBookmark(vBookmark);
        if (rs && !rs->hasCurrent() && rs->recordCount() > 0)
            rs->moveFirst();
    } catch (...) { // a move within the rows already read; the row shown is then the current one
    }
    showRow();
    trapped([&] { Buttons(0); });
    setDefaultButton(cmdNew);
}

bool fNewUser::FindUser(const QString& sFindIn)
{
    QString sFind = sFindIn;
    // An entry open here keeps its row (the boxes are what it will write).
    if (bEditing)
        return false;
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
    // The place kept from now on: being activated again (shown by the window that asked for
    // him) stays on him rather than going back to the one shown before.
    rememberPlace();
    showRow();
    refreshCaption();
    if (mode_ == 0)
        CalcSUM();
    return true;
}

void fNewUser::cmdFind2_Click()
{
    const auto answer = inputBox(QStringLiteral("请输入要查找的编号:"));
    if (!answer || answer->isEmpty() || !answerTaken(cmdFind2->text(), *answer))
        return;
    trapped([&] { FindUser(*answer); });
}

void fNewUser::EditZiLiao(bool /*bPai*/)
{
    if (!envCheckRight(QStringLiteral("修改数据")))
        return;
    RecordSet* rs = recordset();
    try {
        if (!editOpen()) {
            if (!rs || !rs->hasCurrent())
                throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("用户资料"));
            rememberPlace();
            // The row being edited is this one, whatever other windows do with the cursor.
            CancelPendingEdit(*rs);
            editKey_ = rs->bookmark();
            rs->edit();
            openEdit();
        } else {
            // Counts left empty are stored as 0.
            if (txtZhuJi->text().isEmpty())
                txtZhuJi->setText(QStringLiteral("0"));
            if (txtFenJi->text().isEmpty())
                txtFenJi->setText(QStringLiteral("0"));
            if (!feesAreAmounts() || !textsTaken())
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

QString fNewUser::shownKey()
{
    RecordSet* rs = recordset();
    return rs && rs->hasCurrent() ? rs->text(col::HuHao) : QString();
}

bool fNewUser::deleteAgreed(const QString& huHao)
{
    RecordSet* rs = recordset();
    const QDate end = rs && rs->hasCurrent() ? rs->date(col::ZhongZhiRiQi) : QDate();
    askedEnd_ = end;
    return !end.isValid() || end <= Clock::today() ||
           msgBox(QStringLiteral("用户:'") + huHao + QStringLiteral("',服务未到期或欠费,真的要删除吗？"), Buttons::YesNo,
                  Icon::Critical, QString(), 1) == Answer::Yes;
}

void fNewUser::removeShown(const QString& huHao)
{
    RecordSet* rs = recordset();
    Db* cnn = subscriberEnv().cnn;
    if (!rs || !cnn || !rs->hasCurrent())
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("用户资料"));
    const int pos = rs->absolutePosition();
    try {
        deleteSubscriber(*cnn, huHao, askedEnd_);
    } catch (...) {
        // Refused: the clerk sees him as stored now (or the row that took his place).
        try {
            rs->rereadRow(col::HuHao, huHao);
            rememberPlace();
            showRow();
        } catch (...) { // the refusal below is what the clerk is told; this only freshens the view
        }
        throw;
    }
    // The row that followed him is shown, or the first when he was the last.
    rs->requery();
    if (rs->recordCount() > 0)
        rs->setAbsolutePosition(pos < rs->recordCount() ? pos : 0);
    rememberPlace();
}

// ---------------------------------------------------------------- printing

QVariantList fNewUser::registrationValues()
{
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
    return registrationFormValues(in);
}

void fNewUser::cmdPrint_Click()
{
    RecordSet* rs = recordset();
    if (!rs || !subscriberEnv().printRecord)
        return;
    // The record printed is the one this window shows, wherever others left the cursor.
    if (rs->editMode() != EditMode::None)
        rs->returnToPending();
    trapped([&] { subscriberEnv().printRecord(*rs, QStringLiteral("用 户 登 记 表")); });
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
                trapped([&] { w->YJprint(n); });
        });
    };
    hook(mnuOne, 1);
    hook(mnuTwo, 2);
    hook(mnuThree, 3);
}

// ---------------------------------------------------------------- leaving the window

void fNewUser::Form_Activate()
{
    RecordSet* rs = recordset();
    if (!rs || bEditing)
        return;
    try {
        if (vBookmark.isValid())
            rs->moveToBookmark(vBookmark);
    } catch (...) { // a move within the rows already read; the row shown is then the current one
    }
    showRow();
    trapped([&] { Buttons(0); });
}

void fNewUser::focusLeft(QObject* control)
{
    if (control == cboLX && bEditing && !loading_)
        typeLookup();
    else if ((control == dtpAZ || control == DtpEnd) && bEditing && !loading_)
        CalcFeiYong();
}

} // namespace tv::kalmor
