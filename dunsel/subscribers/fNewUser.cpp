#include "fNewUser.h"

#include "AmountBox.h"
#include "AppError.h"
#include "Clock.h"
#include "Db.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "NextBanHao.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "TextBox.h"
#include "modPrintOut.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {

const QString kEditCaption = QStringLiteral("修改资料 &E");
const QString kUsers = QStringLiteral("用户资料");
const QString kCable = QStringLiteral("有线编号");
const QString kSerial = QStringLiteral("用户流水号");

AccountWindow::Edition desktopEdition()
{
    AccountWindow::Edition::Tips tips{QStringLiteral("用户的姓名或单位名称"), QStringLiteral("联系电话"),
                                      QStringLiteral("用户地址"), QStringLiteral("收费级别,设定每月应扣的月租"),
                                      QStringLiteral("安装人员,可在基本资料中设定")};
    // The print buttons' letters stay clear of the main menu's (系统 S, 用户 U, 收费 P).
    AccountWindow::Edition::Captions captions{
        QStringLiteral("CmdNew"),      QStringLiteral("新增用户资料，输入内容后再确认"), kEditCaption,
        QStringLiteral("取消新增 &C"), QStringLiteral("取消新增用户"),                   QStringLiteral("查流水号 &I"),
        QStringLiteral("打印单据 &B"), QStringLiteral("设置单据 &G"),                   QStringLiteral("打印全部 &A")};
    return {.tips = tips,
            .billing = {QStringLiteral("启用计费(未启用为报停用户)。"), QString()},
            .captions = captions,
            .escCancels = true,
            .openForms = [](int delta) { Shared::iOpenForms += delta; },
            .checkRight = CheckRight,
            .showChild =
                [](QWidget* w) {
                    if (MainFrame* m = MainFrame::instance())
                        m->showChild(w, true);
                    else
                        w->show();
                }};
}

void fillCombo(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    for (const QString& s : items)
        if (!s.isEmpty())
            combo->addItem(s);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

QStringList columnOf(Db& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        if (!q.value(0).isNull())
            out << q.value(0).toString();
    return out;
}

} // namespace

// ---------------------------------------------------------------- window

fNewUser* fNewUser::instance(bool create)
{
    return instanceOf<fNewUser>(create, [] {
        if (Shared::cnn)
            new fNewUser(*Shared::cnn);
    });
}

fNewUser::fNewUser(Db& db, QWidget* parent) : AccountWindow(desktopEdition(), parent), db_(db), store_(db)
{
    buildUi();
    Form_Load();
}

void fNewUser::buildUi()
{
    txtYongHuBanhao = makeLine("txtYongHuBanhao", QStringLiteral("用户号由系统自动产生"));
    txtYongHuBanhao->setReadOnly(true);
    txtDW = makeLine("txtDW", QStringLiteral("用户的工作单位或单位全称"));
    cboBanHao = makeList("cboBanHao", QStringLiteral("有线编号(终端编号),列表中为已删除用户空出的编号"), false);
    txtKuanDaiBanHao = makeLine("txtKuanDaiBanHao", QStringLiteral("宽带帐号"));
    txtKuanDaiIP = makeLine("txtKuanDaiIP", QStringLiteral("宽带IP地址"));
    txtCZF = makeLine("txtCZF", QStringLiteral("此用户的初装费"));
    dtpEnd = makeDate("dtpEnd", QStringLiteral("月租(服务)到期的日期."));
    CmdNew = newButton();
    cmdFind = makeButton(QStringLiteral("查编号 &F"), "cmdFind", QStringLiteral("按有线编号查找"));

    auto* g = frameGrid();
    g->setVerticalSpacing(4);
    addRow(g, 0, {{QStringLiteral("用户号:"), txtYongHuBanhao}, {QStringLiteral("有线编号 *:"), cboBanHao}});
    addRow(g, 1, {{QStringLiteral("名 称 *:"), txtName}, {QStringLiteral("电 话:"), txtDH}});
    addRow(g, 2, {{QStringLiteral("单 位:"), txtDW}, {QStringLiteral("区 域 *:"), cboQiYi}});
    addRow(g, 3, {{QStringLiteral("地 址 *:"), txtAddress, 3}});
    addRow(g, 4, {{QStringLiteral("宽带编号:"), txtKuanDaiBanHao}, {QStringLiteral("宽带IP:"), txtKuanDaiIP}});
    addRow(g, 5, {{QStringLiteral("月租级别 *:"), cboLX}, {QStringLiteral("初装费 *:"), txtCZF}});
    addRow(g, 6, {{QStringLiteral("安装日期 *:"), dtpAZ}, {QStringLiteral("安装人员 *:"), cboAZRY}});
    addRow(g, 7, {{QStringLiteral("月租至 *:"), dtpEnd}});
    g->addWidget(cekAutoCalc, 7, 2, 1, 2);
    addRow(g, 8, {{QStringLiteral("备  注:"), txtBeiZhu, 3}});

    auto* note = new QLabel(
        QStringLiteral("    说明:带*号为必填项目；用鼠标指针指向该项内容或按扭并停留可以查看提示。"
                       "有线编号(也指终端编号,由于过户,迁移等原因是可重用的.所有删除的编号均可以有线编号下拉列表中找到。"),
        this);
    note->setObjectName("lblNote");
    note->setWordWrap(true);
    QVBoxLayout* leftCol = frameColumn();
    leftCol->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(leftCol, 1);
    body->addLayout(buttonColumn({CmdNew, cmdEdit, cmdCancel, cmdDelet, cmdFind, cmdFind2}));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 4, 6, 4);
    top->addWidget(note);
    top->addLayout(body, 1);

    // The controls whose offers are made once per entry.
    setOffered({txtDH, txtDW, txtAddress, txtKuanDaiBanHao, txtKuanDaiIP, txtCZF, txtBeiZhu, dtpEnd});
    setInputs({txtDH, txtDW, txtKuanDaiIP, txtName, dtpAZ, dtpEnd, cboAZRY, cboBanHao, cboLX, cboQiYi, txtAddress,
               txtKuanDaiBanHao, txtCZF, txtBeiZhu, cekAutoCalc});
    StateButtons states;
    states.whenRows = {cmdDelet, cmdEdit, cmdFind, cmdFind2, cmdPrint, cmdPrintDJ, cmdSetup, cmdYJ};
    states.offAdding = {cmdEdit, cmdDelet, cmdFind, cmdFind2};
    states.offEditing = {CmdNew, cmdDelet, cmdFind, cmdFind2, cmdCancel};
    setStateButtons(std::move(states));

    finishControls();
    connect(cmdFind, &QPushButton::clicked, this, &fNewUser::cmdFind_Click);
    connect(cboLX, qOverload<int>(&QComboBox::activated), this, [this] { levelPick(); });
}

void fNewUser::Form_Load()
{
    countOpen();
    setStatus(QStringLiteral("正在加载数据...."));
    trapped([&] { FindNextBanHao(db_, DesktopShared::sngNextBanHao); });
    resize(694, 444); // 10410 by 6660 twips
    sDatePrefix = serialDatePrefix(Clock::today());
    trapped([&] {
        iCalcDate = calcDateOf(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("CalcDate"), QStringLiteral("15")));
        bUseDate = Settings::getBool(kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), true);
    });
    setWindowTitle(DesktopShared::bStar ? QStringLiteral("开 户") : QStringLiteral("新增用户...录入初始用户"));
    for (QComboBox* list : {cboAZRY, cboQiYi, cboLX})
        trapped([&] { readList(list); });
    trapped([&] { fillCombo(cboBanHao, store_.freedNumbers()); });
    trapped([&] {
        rs_ = std::make_unique<RecordSet>(RecordSet::openTable(db_, kUsers));
        if (rs_->recordCount() > 0)
            rs_->moveFirst();
    });
    showRow();
    trapped([&] { Buttons(0); });
    setDefaultButton(CmdNew);
    setStatus(QStringLiteral("就绪"));
    if (!DesktopShared::bStar)
        msgBox(QStringLiteral("    初始化用户资料时，确定了用户的服务期限后，系统将剩余服务月份按每月月租计算余额！ "),
               tv::Buttons::OK, Icon::Information, QStringLiteral("初始化用户资料"));
}

// ---------------------------------------------------------------- binding

void fNewUser::showRow()
{
    const bool has = rs_ && rs_->hasCurrent();
    auto text = [&](const QString& f) { return has ? rs_->text(f) : QString(); };
    txtYongHuBanhao->setText(text(kSerial));
    setCombo(cboBanHao, text(kCable));
    txtName->setText(text(QStringLiteral("名称")));
    txtDW->setText(text(QStringLiteral("单位")));
    txtDH->setText(text(QStringLiteral("电话")));
    txtAddress->setText(text(QStringLiteral("地址")));
    setCombo(cboQiYi, text(QStringLiteral("区域")));
    txtKuanDaiBanHao->setText(text(QStringLiteral("宽带编号")));
    txtKuanDaiIP->setText(text(QStringLiteral("宽带IP")));
    setCombo(cboLX, text(QStringLiteral("收费级别")));
    txtCZF->setText(has && !rs_->isNull(QStringLiteral("初装费")) ? rs_->money(QStringLiteral("初装费")).toGeneralString()
                                                                 : QString());
    const QDate az = has ? rs_->date(QStringLiteral("安装日期")) : QDate();
    const QDate end = has ? rs_->date(QStringLiteral("终止日期")) : QDate();
    dtpAZ->setDate(az.isValid() ? az : placeholderDate());
    dtpEnd->setDate(end.isValid() ? end : placeholderDate());
    cekAutoCalc->setChecked(has && rs_->flag(QStringLiteral("计费状态")));
    setCombo(cboAZRY, text(QStringLiteral("安装人员")));
    txtBeiZhu->setText(text(QStringLiteral("备注")));
}

Account fNewUser::entered() const
{
    Account a;
    a.serial = txtYongHuBanhao->text();
    a.cableNo = cboBanHao->currentText();
    a.name = txtName->text();
    a.unit = txtDW->text();
    a.phone = txtDH->text();
    a.address = txtAddress->text();
    a.region = cboQiYi->currentText();
    a.bbNo = txtKuanDaiBanHao->text();
    a.bbIp = txtKuanDaiIP->text();
    a.level = cboLX->currentText();
    if (!txtCZF->text().trimmed().isEmpty())
        a.installFee = readAmount(txtCZF->text()).value;
    a.installed = dtpAZ->date();
    a.end = dtpEnd->date();
    a.billing = cekAutoCalc->isChecked();
    a.installer = cboAZRY->currentText();
    a.remark = txtBeiZhu->text();
    return a;
}

Account fNewUser::rowAccount() const
{
    Account a;
    a.serial = rs_->text(kSerial);
    a.cableNo = rs_->text(kCable);
    a.name = rs_->text(QStringLiteral("名称"));
    a.unit = rs_->text(QStringLiteral("单位"));
    a.phone = rs_->text(QStringLiteral("电话"));
    a.address = rs_->text(QStringLiteral("地址"));
    a.region = rs_->text(QStringLiteral("区域"));
    a.bbNo = rs_->text(QStringLiteral("宽带编号"));
    a.bbIp = rs_->text(QStringLiteral("宽带IP"));
    a.level = rs_->text(QStringLiteral("收费级别"));
    if (!rs_->isNull(QStringLiteral("初装费")))
        a.installFee = rs_->money(QStringLiteral("初装费"));
    a.installed = rs_->date(QStringLiteral("安装日期"));
    a.end = rs_->date(QStringLiteral("终止日期"));
    a.billing = rs_->flag(QStringLiteral("计费状态"));
    a.installer = rs_->text(QStringLiteral("安装人员"));
    a.remark = rs_->text(QStringLiteral("备注"));
    a.balance = rs_->money(QStringLiteral("当前余额"));
    a.lateFee = rs_->money(QStringLiteral("滞纳金"));
    return a;
}

// ---------------------------------------------------------------- modes

void fNewUser::reloadAt(const QString& key)
{
    // A register the window could not read when it loaded is read now.
    if (!rs_)
        rs_ = std::make_unique<RecordSet>(RecordSet::openTable(db_, kUsers));
    else
        rs_->requery();
    if (key.isEmpty() || !rs_->findFirst(kCable, key)) {
        if (rs_->recordCount() > 0)
            rs_->moveFirst();
    }
    showRow();
}

// ---------------------------------------------------------------- level

void fNewUser::levelPick()
{
    const QString t = cboLX->currentText();
    std::optional<AccountLevel> lv;
    try {
        lv = store_.level(t);
    } catch (const std::exception& e) {
        // The level could not be read: said as it is, not as a level that does not exist.
        ShowError(e);
        return;
    }
    if (!lv) {
        beep();
        msgBox(QStringLiteral("无类型 '") + t + QStringLiteral("'"));
        return;
    }
    txtCZF->setText(lv->installFee.toGeneralString());
    monthlyRent_ = lv->rent;
}

// ---------------------------------------------------------------- opening an account

void fNewUser::SetNewDefaults()
{
    dtpAZ->setDate(placeholderDate());
    dtpEnd->setDate(defaultEndDate(DesktopShared::bStar, Clock::today(), iCalcDate));
    cekAutoCalc->setChecked(true);
}

void fNewUser::readList(QComboBox* list)
{
    const QString sql = list == cboAZRY  ? QStringLiteral("SELECT \"Name\" FROM \"安装人员\"")
                        : list == cboQiYi ? QStringLiteral("SELECT \"名称\" FROM \"区域\"")
                        : list == cboLX   ? QStringLiteral("SELECT \"级别名称\" FROM \"收费级别\"")
                                          : QString();
    if (!sql.isEmpty())
        fillCombo(list, columnOf(db_, sql));
}

void fNewUser::startNew()
{
    shownKey_ = rs_ && rs_->hasCurrent() ? rs_->text(kCable) : QString();
    // The boxes start empty, for a row not yet written.
    for (QLineEdit* e : {txtYongHuBanhao, txtName, txtDW, txtDH, txtAddress, txtKuanDaiBanHao, txtKuanDaiIP, txtCZF,
                         txtBeiZhu})
        e->clear();
    for (QComboBox* c : {cboQiYi, cboBanHao, cboLX, cboAZRY})
        setCombo(c, QString());
    monthlyRent_ = Money();
    ClearFieldTags();
    setDefaultButton(CmdNew);
    SetNewDefaults();
    Buttons(1);
    trapped([&] { txtYongHuBanhao->setText(serialText(store_.counter(), bUseDate, sDatePrefix)); });
    txtName->setFocus();
}

bool fNewUser::checkLists()
{
    // The installation fee is an amount to the fen ("12.5元" is 12.5), or left empty.
    return textsTaken() && listsAreEntries() && takeAmount(txtCZF, QStringLiteral("初 装 费")).has_value();
}

bool fNewUser::CheckEnbaled()
{
    const QDate today = Clock::today();
    if (!given({txtName}))
        return false;
    if (SetDefaultText(txtDH, QString()) || SetDefaultText(txtDW, QString()))
        return false;
    if (!given({cboQiYi}))
        return false;
    if (SetDefaultText(txtAddress, QString()) || !given({txtAddress}))
        return false;
    if (cboBanHao->currentText().isEmpty()) {
        cboBanHao->setEditText(suggestedCableNumber(db_, DesktopShared::sngNextBanHao));
        cboBanHao->setFocus();
        cboBanHao->lineEdit()->setSelection(1, cboBanHao->currentText().size() - 1);
        return false;
    }
    if (SetDefaultText(txtKuanDaiBanHao, QString()) || SetDefaultText(txtKuanDaiIP, QString()))
        return false;
    if (!given({cboLX}) || SetDefaultText(txtCZF, QString()))
        return false;
    if (dtpAZ->date() == placeholderDate()) {
        dtpAZ->setDate(today);
        return stopAt(dtpAZ);
    }
    // Only while the accounts are first entered, where an end date of today means the paid year.
    // In use the default end date stands: it is what makes the opening balance 0 or one month
    // owed.
    if (!DesktopShared::bStar && dtpEnd->date() == today && tagOf(dtpEnd).isEmpty()) {
        dtpEnd->setDate(QDate(today.year(), 12, 31));
        setTag(dtpEnd, QStringLiteral("T"));
        return stopAt(dtpEnd);
    }
    if (!given({cboAZRY}) || SetDefaultText(txtBeiZhu, QString()))
        return false;
    return checkLists();
}

bool fNewUser::checkEditFields()
{
    // What an account must hold, without the offers and defaults of a new one.
    return given({txtName, cboQiYi, txtAddress, cboBanHao, cboLX, cboAZRY}) && checkLists();
}

void fNewUser::confirmNew()
{
    bool ok = false;
    try {
        ok = CheckEnbaled();
    } catch (const std::exception& e) {
        giveUpEntry(false);
        ShowError(e);
        return;
    }
    if (!ok)
        return;
    const QDate today = Clock::today();
    Account a = entered();
    // The rent of the level in the box, read now: the level may have been chosen before the
    // charge-level editor changed it. When it cannot be read the account is not opened on an
    // older rent: the clerk hears why and the entry stays for another press.
    try {
        if (std::optional<AccountLevel> lv = store_.level(a.level))
            monthlyRent_ = lv->rent;
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    const int months = openingMonths(a.end, today);
    if (!DesktopShared::bStar) {
        if (msgBox(openingBalanceQuestion(months, monthlyRent_), tv::Buttons::YesNo, Icon::Information,
                   QStringLiteral("初始化用户余额")) != Answer::Yes)
            return;
    }
    a.balance = openingBalance(a.end, today, monthlyRent_);
    const bool fromList = SelectComboText(cboBanHao);
    QString serial;
    try {
        serial = store_.open(a, fromList, bUseDate, sDatePrefix);
    } catch (const AppError& e) {
        // Nothing was kept: the entry stays for the clerk to correct, with the serial the
        // counter offers now (another desk may have opened an account meanwhile).
        const bool refused = e.number() == ErrNo::DuplicateKey || e.description() == kNumberTaken;
        if (refused)
            trapped([&] { txtYongHuBanhao->setText(serialText(store_.counter(), bUseDate, sDatePrefix)); });
        if (e.number() == ErrNo::DuplicateKey) {
            msgBox(QStringLiteral("重复的有线编号或编号!"), tv::Buttons::OK, Icon::Critical);
            cboBanHao->setFocus();
            return;
        }
        if (e.description() == kNumberTaken) {
            // The freed number is gone from the data file: the list stops offering it.
            const int gone = cboBanHao->findText(a.cableNo, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (gone >= 0) {
                cboBanHao->removeItem(gone);
                cboBanHao->setEditText(a.cableNo);
            }
            msgBox(kNumberTaken, tv::Buttons::OK, Icon::Critical);
            cboBanHao->setFocus();
            return;
        }
        giveUpEntry(false);
        ShowError(e);
        return;
    } catch (const std::exception& e) {
        giveUpEntry(false);
        ShowError(e);
        return;
    }
    if (fromList) {
        const int i = cboBanHao->findText(a.cableNo, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            cboBanHao->removeItem(i);
    }
    ClearFieldTags();
    DesktopShared::sngNextBanHao += 1;
    trapped([&] { reloadAt(a.cableNo); });
    Buttons(0);
    setDefaultButton(CmdNew);
    CmdNew->setFocus();
    if (DesktopShared::bStar &&
        msgBox(QStringLiteral("成功保存用户资料!立即填写派工单吗？"), tv::Buttons::YesNo, Icon::Question, QString(), 2) ==
            Answer::Yes)
        handOffToWorkOrder(serial);
}

void fNewUser::handOffToWorkOrder(const QString& serial)
{
    trapped([&] {
        WorkOrderHandoff* w = workOrderWindow() ? workOrderWindow()() : nullptr;
        if (!w) {
            msgBox(QStringLiteral("派工单窗口尚未提供，不能立即填写派工单。"), tv::Buttons::OK,
                   Icon::Information);
            return;
        }
        w->startForAccount(serial);
    });
}

void fNewUser::cmdCancel_Click()
{
    giveUpEntry(true);
}

void fNewUser::giveUpEntry(bool tellFailure)
{
    try {
        Buttons(0);
        reloadAt(shownKey_);
        Buttons(0);
    } catch (const std::exception& e) {
        // The file could not be read again: the entry given up is not left on view as if it were
        // stored; the account shown before it comes back as last read. The clerk is told, unless
        // the caller tells the failure that made it give up (the same file refusing both).
        if (tellFailure)
            ShowError(e);
        trapped([&] {
            if (rs_)
                CancelPendingEdit(*rs_);
            if (rs_ && !shownKey_.isEmpty())
                rs_->findFirst(kCable, shownKey_);
            showRow();
            Buttons(0);
        });
    }
    CmdNew->setFocus();
    setDefaultButton(CmdNew);
    ClearFieldTags();
}

// ---------------------------------------------------------------- finding

bool fNewUser::FindUser(const QString& sFindIn)
{
    QString sFind = sFindIn;
    if (sFind.isEmpty())
        sFind = inputBox(QStringLiteral("请输入要查找的有线编号:")).value_or(QString());
    // While an entry or an edit is open the window keeps its row: nobody moves it away.
    if (sFind.isEmpty() || !rs_ || bEditing)
        return false;
    // The account as the file holds it now (a payment or a run may have changed it since the
    // window read its rows), read alone; the account shown before stays when there is none.
    const QVariant here = rs_->hasCurrent() ? rs_->bookmark() : QVariant();
    if (!rs_->rereadRow(kCable, sFind)) {
        if (!here.isValid() || !rs_->moveToBookmark(here)) {
            showRow();
            refreshCaption();
        }
        return false;
    }
    showRow();
    refreshCaption();
    return true;
}

void fNewUser::cmdFind_Click()
{
    // The number is asked for here, so that a text no lookup takes is refused naming the button.
    const QString answer = inputBox(QStringLiteral("请输入要查找的有线编号:")).value_or(QString());
    if (!answer.isEmpty() && !answerTaken(cmdFind->text(), answer))
        return;
    bool found = false;
    if (!answer.isEmpty())
        trapped([&] { found = FindUser(answer); });
    if (!found) {
        beep();
        msgBox(QStringLiteral("没有找到用户，确认输入是否正确!"), tv::Buttons::OK, Icon::Exclamation);
    }
}

void fNewUser::cmdFind2_Click()
{
    const QString answer = inputBox(QStringLiteral("请输入要查找的编号:")).value_or(QString());
    if (answer.isEmpty() || !rs_ || !answerTaken(cmdFind2->text(), answer))
        return;
    trapped([&] {
        const QVariant here = rs_->hasCurrent() ? rs_->bookmark() : QVariant();
        if (rs_->findFirst(kSerial, answer)) {
            showRow();
            refreshCaption();
        } else if (here.isValid()) {
            rs_->moveToBookmark(here);
        }
    });
}

// ---------------------------------------------------------------- editing and deleting

void fNewUser::EditZiLiao(bool bPai)
{
    if (!editOpen()) {
        // A new account being entered is finished or cancelled first, also when the work-order
        // window asks for an edit.
        if (mode_ == 1) {
            bringToFront();
            msgBox(kLeaveRefused, tv::Buttons::OK, Icon::Critical);
            return;
        }
        if (!CheckRight(QStringLiteral("修改数据")))
            return;
        if (!rs_ || !rs_->hasCurrent())
            return;
        if (!bPai && DesktopShared::bStar)
            msgBox(QStringLiteral("此操作正常情况应在派工界面进行，通过录入一张派工单完成操作。"), tv::Buttons::OK,
                   Icon::Exclamation);
        // The row saved is this one, whatever moves meanwhile, read afresh alone by its serial
        // (another desk may have given it another cable number): a payment or a run since the
        // window read its rows must not be written back over.
        const QString serial = rs_->text(kSerial);
        const bool there = serial.isEmpty() ? rs_->rereadRow(kCable, rs_->text(kCable))
                                            : rs_->rereadRow(kSerial, serial);
        showRow();
        refreshCaption();
        if (!there) {
            editKey_.clear();
            msgBox(kAccountGone, tv::Buttons::OK, Icon::Exclamation);
            return;
        }
        editKey_ = rs_->text(kCable);
        editLoaded_ = rowAccount();
        bPaiEdit_ = bPai;
        openEdit();
        return;
    }
    confirmEdit();
}

void fNewUser::confirmEdit()
{
    if (!checkEditFields())
        return;
    if (!editLoaded_)
        return;
    Account a = entered();
    // An empty date shows as the placeholder; left so, it stays empty.
    if (!editLoaded_->installed.isValid() && a.installed == placeholderDate())
        a.installed = QDate();
    if (!editLoaded_->end.isValid() && a.end == placeholderDate())
        a.end = QDate();
    try {
        store_.update(*editLoaded_, a, bPaiEdit_);
    } catch (const AccountEditRefused& e) {
        // Refused: nothing written; the edit ends and the account is shown as the file holds it
        // (under its new number when it moved).
        const Account was = *editLoaded_;
        msgBox(e.description(), tv::Buttons::OK, Icon::Exclamation);
        editKey_.clear();
        editLoaded_.reset();
        bPaiEdit_ = false;
        Buttons(0);
        trapped([&] {
            rs_->requery();
            bool at = !was.serial.isEmpty() && rs_->findFirst(kSerial, was.serial);
            if (!at)
                at = rs_->findFirst(kCable, was.cableNo);
            if (!at && rs_->recordCount() > 0)
                rs_->moveFirst();
            showRow();
        });
        Buttons(0);
        setDefaultButton(CmdNew);
        return;
    } catch (const AppError& e) {
        if (e.description() == kNumberTaken || e.description() == kNumberInUse) {
            msgBox(e.description(), tv::Buttons::OK, Icon::Critical);
            cboBanHao->setFocus();
            return; // still editing, with everything entered
        }
        if (e.number() == ErrNo::DuplicateKey) {
            msgBox(QStringLiteral("重复的有线编号或编号!"), tv::Buttons::OK, Icon::Critical);
            cboBanHao->setFocus();
            return;
        }
        ShowError(e);
        return;
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // A freed number taken by the change is no longer offered.
    const int i = cboBanHao->findText(a.cableNo, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (a.cableNo != editKey_ && i >= 0)
        cboBanHao->removeItem(i);
    editKey_.clear();
    editLoaded_.reset();
    bPaiEdit_ = false;
    Buttons(0);
    trapped([&] { reloadAt(a.cableNo); });
    Buttons(0);
    setDefaultButton(CmdNew);
}

QString fNewUser::shownKey()
{
    if (!rs_ || !rs_->hasCurrent())
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
    return rs_->text(kCable);
}

bool fNewUser::deleteAgreed(const QString& number)
{
    return !DesktopShared::bStar || rs_->money(QStringLiteral("当前余额")).isZero() ||
           msgBox(QStringLiteral("用户:'") + number + QStringLiteral("',账户余额不为0!(服务未到期或欠费),真的要删除吗？"),
                  tv::Buttons::YesNo, Icon::Critical) == Answer::Yes;
}

void fNewUser::removeShown(const QString& number)
{
    const int pos = rs_->absolutePosition();
    try {
        store_.remove(rowAccount());
    } catch (...) {
        // Refused: the clerk sees the number as the file holds it now.
        try {
            if (!rs_->rereadRow(kCable, number) && rs_->recordCount() > 0 && !rs_->hasCurrent())
                rs_->moveFirst();
            showRow();
            refreshCaption();
        } catch (...) { // the refusal below is what the clerk is told; this only freshens the view
        }
        throw;
    }
    cboBanHao->addItem(number);
    rs_->requery();
    if (rs_->recordCount() > 0)
        rs_->setAbsolutePosition(pos < rs_->recordCount() ? pos : 0);
}

// ---------------------------------------------------------------- printing

void fNewUser::cmdPrint_Click()
{
    if (!rs_ || !rs_->hasCurrent())
        return;
    trapped([&] { PrintRecord(true, *rs_, QStringLiteral("用 户 登 记 表")); });
}

QVariantList fNewUser::registrationValues()
{
    return {txtName->text(),      cboBanHao->currentText(), txtKuanDaiBanHao->text(),
            txtKuanDaiIP->text(), cboLX->currentText(),     dtpAZ->date(),
            txtAddress->text(),   txtCZF->text(),           txtDH->text(),
            Clock::today()};
}

void fNewUser::cmdYJ_Click()
{
    QMenu menu(this);
    menu.setObjectName("mnuYj");
    const char* captions[] = {"一次移机", "二次移机", "三次移机"};
    for (int n = 1; n <= 3; ++n)
        connect(menu.addAction(QString::fromUtf8(captions[n - 1])), &QAction::triggered, this,
                [this, n] { trapped([&] { YJprint(n); }); });
    menu.exec(QCursor::pos());
}

fNewUser::~fNewUser() = default;

// ---------------------------------------------------------------- registration

bool fNewUser::editForWorkOrder(const QString& cableNo)
{
    return showAccount(cableNo, Purpose::WorkOrderEdit) != Shown::NoSuchAccount;
}

fNewUser* showAccountWindow()
{
    fNewUser* w = fNewUser::instance(true);
    if (w)
        w->showWindow();
    return w;
}

void registerAccountWindow(MainFrame& main)
{
    main.registerCommand(QStringLiteral("mnuNewUser"), [] {
        if (!CheckRight(QStringLiteral("用户管理")))
            return;
        trapped([] { showAccountWindow(); });
        WriteLog(QStringLiteral("用户管理"), true);
    });
    accountWindow() = []() -> AccountHandoff* { return fNewUser::instance(true); };
}

} // namespace tv::dunsel
