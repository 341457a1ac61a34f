/*
 * Fills the settings window's three pages and moves their values between the controls and two
 * stores: the "System" settings section and the liushuihao counter in the System table. GetSet
 * loads both, and SaveSet checks the counter, writes it to the table and only then saves the
 * settings. cmdOk_Click closes the window only after SaveSet succeeds. The table is reached
 * through the shared recordset Shared::rsSystem, so an edit that fails must be cancelled before
 * other code uses that recordset.
 */
#include "fSetting.h"

#include "AppError.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "TextNum.h"
#include "fMain.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

namespace {

const QString kSection = QStringLiteral("System");

// The default is read as UTF-8 because it can hold Chinese text, as the title's does; keys are
// plain ASCII.
QString get(const char* key, const char* def) {
    return Settings::get(kAppName, kSection, QString::fromLatin1(key), QString::fromUtf8(def));
}
void put(const char* key, const QString& value) {
    Settings::save(kAppName, kSection, QString::fromLatin1(key), value);
}
QString stateText(const QCheckBox* b) {
    return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Opens the shared System recordset on first use and puts it on a row if it has any. An empty
// table still returns normally, so callers test hasCurrent() before they read or write; without a
// connection it throws.
RecordSet& systemRow() {
    if (!Shared::rsSystem) {
        if (!Shared::cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
        Shared::rsSystem =
            std::make_unique<RecordSet>(RecordSet::openTable(*Shared::cnn, QStringLiteral("System")));
    }
    RecordSet& rs = *Shared::rsSystem;
    if (!rs.hasCurrent() && rs.recordCount() > 0)
        rs.moveFirst();
    return rs;
}

} // namespace

fSetting::fSetting(QWidget* parent) : SettingWindow(parent) {
    // Both helpers set the member through a reference and also return the widget, so a field can
    // be created inside the addRow call that places it. The object name matches the member's name.
    auto line = [&](QLineEdit*& e, const char* name, QWidget* parentPage) {
        e = new QLineEdit(parentPage);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto check = [&](QCheckBox*& b, const char* name, const char* caption, QWidget* parentPage) {
        b = new QCheckBox(QString::fromUtf8(caption), parentPage);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    // 系统
    {
        QWidget* p = PicOptions[0];
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("标题:"), line(txtTitle, "txtTitle", p));
        auto* h = new QHBoxLayout;
        line(txtPath, "txtPath", p);
        txtPath->setText(QStringLiteral("<系统背景>"));
        txtPath->setEnabled(false);
        cmdPath = new QPushButton(QStringLiteral("..."), p);
        cmdPath->setObjectName(QStringLiteral("cmdPath"));
        cmdPath->setEnabled(false);
        cmdPath->setFixedWidth(30);
        h->addWidget(txtPath, 1);
        h->addWidget(cmdPath);
        f->addRow(QStringLiteral("背景图片:"), h);
    }
    // 收费
    {
        QWidget* p = PicOptions[1];
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("收费备注:"), line(txtBeiZhu, "txtBeiZhu", p));
        f->addRow(QStringLiteral("收费编号始于:"), line(txtPayNumStart, "txtPayNumStart", p));
        // "新开户当月超出            天免交当月费用。" with the day box in its gap.
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("新开户当月超出"), p));
        line(txtDate, "txtDate", p);
        // Typing is blocked, so the day changes only through the two arrows, which keep it within
        // 0..31; GetSet shows a stored value as it is.
        txtDate->setReadOnly(true);
        txtDate->setFixedWidth(40);
        txtDate->setAlignment(Qt::AlignRight);
        h->addWidget(txtDate);
        auto* spin = new QVBoxLayout;
        spin->setSpacing(0);
        UpDown1Up = new QToolButton(p);
        UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
        UpDown1Up->setArrowType(Qt::UpArrow);
        UpDown1Up->setFixedSize(16, 11);
        UpDown1Down = new QToolButton(p);
        UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
        UpDown1Down->setArrowType(Qt::DownArrow);
        UpDown1Down->setFixedSize(16, 11);
        spin->addWidget(UpDown1Up);
        spin->addWidget(UpDown1Down);
        h->addLayout(spin);
        h->addWidget(new QLabel(QStringLiteral("天免交当月费用。"), p));
        h->addStretch(1);
        f->addRow(h);
        f->addRow(check(cekReMony, "cekReMony", "收费记录时显示金额确认;", p));
        f->addRow(check(cekMoneyEdit, "cekMoneyEdit", "禁止收费员手动更改优惠额和滞纳金(按系统参数计算;", p));
        f->addRow(check(cekXueNaJing, "cekXueNaJing", "每天提示扣除用户滞纳金.", p));
        // Each arrow passes its direction as the step, so one handler serves both.
        connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDown1_Change(1); });
        connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDown1_Change(-1); });
    }
    // 用户
    {
        QWidget* p = PicOptions[2];
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("用户自动编号始于:"), line(txtAutoNum, "txtAutoNum", p));
        // The filter concerns typing only; SaveSet still parses the text and checks its range.
        installKeyFilter(txtAutoNum, QStringLiteral("0123456789"), true);
        f->addRow(check(CekCancelDate, "CekCancelDate", "用户号码前缀用年月日编号。", p));
        f->addRow(QStringLiteral("工程申请表编号始于："),
                  line(txtPaigondDanBanHao, "txtPaigondDanBanHao", p));
    }

    finishSetup();
}

fSetting::~fSetting() = default;

// A failure to read the table is shown, and the remaining settings are loaded all the same,
// because only the counter depends on the database.
void fSetting::GetSet() {
    try {
        RecordSet& rs = systemRow();
        // The counter is shared by every workstation: show what is stored now.
        rs.requery();
        // A table without a row shows the counter as 0.
        const qlonglong n = rs.hasCurrent() ? rs.integer(QStringLiteral("liushuihao")) : 0;
        // Padded with zeros to six digits: 42 shows as 000042, while 1234567 keeps all seven. A
        // negative value is shown without padding.
        txtAutoNum->setText(n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 6, 10, QChar(u'0')));
    } catch (const std::exception& e) {
        ShowError(e);
    }
    txtBeiZhu->setText(get("BeiZhu", ""));
    // Ticks are stored as "1" or "0". When nothing is stored, this box starts ticked and the other
    // three start clear.
    cekReMony->setChecked(valInt(get("ReReadMony", "1")) != 0);
    cekMoneyEdit->setChecked(valInt(get("MoneyEdit", "0")) != 0);
    // Kept as text, not as a number, so the leading zeros survive loading and saving.
    txtPayNumStart->setText(get("PayNumStart", "00001"));
    CekCancelDate->setChecked(valInt(get("UseDate", "0")) != 0);
    txtPaigondDanBanHao->setText(get("PaiGongDanNum", "0000001"));
    txtTitle->setText(get("Title", "有线电视收费管理系统"));
    cekXueNaJing->setChecked(valInt(get("XueNaJing", "0")) != 0);
    txtDate->setText(get("CalcDate", "25"));
}

bool fSetting::SaveSet() {
    // Everything is checked before anything is written: a refused value leaves the store and the
    // table as they were, so Cancel afterwards really writes nothing.
    const QString digits = txtAutoNum->text();
    // An empty field passes the check and stores 0.
    qlonglong n = 0;
    if (!digits.isEmpty()) {
        bool ok = false;
        n = digits.toLongLong(&ok);
        // The upper limit is the largest signed 32-bit value: 2147483647 is accepted and
        // 2147483648 refused. Text that is no whole number fails in toLongLong.
        if (!ok || n < 0 || n > 2147483647LL) {
            ShowError(ErrNo::Conversion, QString());
            // Brings up the page holding the field, the one built on PicOptions[2], before the
            // focus is set, so the clerk sees the refused text selected.
            selectTab(2);
            txtAutoNum->setFocus();
            txtAutoNum->selectAll();
            return false;
        }
    }
    // The counter is the write that can fail (the table); the settings follow only when it held.
    const bool stored = trapped([&] {
        RecordSet& rs = systemRow();
        // With no row there is nothing to update; throwing makes the save fail as a whole instead
        // of keeping the settings without the counter.
        if (!rs.hasCurrent())
            throw AppError(ErrNo::NoCurrentRecord, QString());
        rs.setValue(QStringLiteral("liushuihao"), n);
        try {
            rs.update();
        } catch (...) {
            // The recordset is shared and outlives this window, so the unsaved value must not stay
            // pending in it. The exception is thrown on so that stored becomes false.
            CancelPendingEdit(rs);
            throw;
        }
    });
    if (!stored)
        return false;
    // The keys must match those GetSet reads, or a saved value would come back as its default.
    put("Title", txtTitle->text());
    put("BeiZhu", txtBeiZhu->text());
    put("ReReadMony", stateText(cekReMony));
    put("MoneyEdit", stateText(cekMoneyEdit));
    put("PayNumStart", txtPayNumStart->text());
    put("UseDate", stateText(CekCancelDate));
    put("PaiGongDanNum", txtPaigondDanBanHao->text());
    put("XueNaJing", stateText(cekXueNaJing));
    put("CalcDate", txtDate->text());
    return true;
}

// A refused save leaves the window open with the typed values. The log entry is written only after
// a successful save, and the main window takes the new title at once, ahead of the restart the
// message asks for.
void fSetting::cmdOk_Click() {
    if (!SaveSet())
        return;
    WriteLog(QStringLiteral("系统设置"), true);
    msgBox(QStringLiteral("你的改动必须在下次系统启动后才有效！"), Buttons::OK, Icon::Information);
    if (fMain* m = fMain::instance())
        m->setWindowTitle(txtTitle->text());
    accept();
}

void fSetting::UpDown1_Change(int step) {
    // Clamped after the step: 31 up stays 31 and 0 down stays 0. A stored 40 followed by a click
    // down gives 39, which becomes 31.
    const int day = std::clamp(valInt(txtDate->text()) + step, 0, 31);
    txtDate->setText(QString::number(day));
}

} // namespace tv
