#include "fSetting.h"

#include "AppError.h"
#include "DesktopAdmin.h"
#include "Dialogs.h"
#include "Money.h"
#include "OperatorLog.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "TextNum.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {

const QString kSection = QStringLiteral("System");

QString get(const char* key, const char* def) {
    return Settings::get(kAppName, kSection, QString::fromLatin1(key), QString::fromUtf8(def));
}
void put(const char* key, const QString& value) {
    Settings::save(kAppName, kSection, QString::fromLatin1(key), value);
}
QString stateText(const QCheckBox* b) {
    return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The subscriber serial counter of the System row, shown as it is stored now.
QString serialText() {
    if (!Shared::rsSystem) {
        if (!Shared::cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
        Shared::rsSystem =
            std::make_unique<RecordSet>(RecordSet::openTable(*Shared::cnn, QStringLiteral("System")));
    }
    RecordSet& rs = *Shared::rsSystem;
    rs.requery();
    if (!rs.hasCurrent() && rs.recordCount() > 0)
        rs.moveFirst();
    if (!rs.hasCurrent())
        throw AppError(ErrNo::NoCurrentRecord, QString());
    const qlonglong n = rs.integer(QStringLiteral("liushuihao"));
    return n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 6, 10, QChar(u'0'));
}

} // namespace

namespace settingcheck {

std::optional<QString> counter(const QString& typed) {
    // The rule the counters' readers hold to: a plain number of 1 to 18 digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString t = typed.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t;
}

std::optional<QString> day(const QString& typed) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    const QString t = typed.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int d = t.toInt();
    if (d < 1 || d > 31)
        return std::nullopt;
    return QString::number(d);
}

std::optional<QString> amount(const QString& typed) {
    // An amount in yuan as the late-fee run reads it exactly: digits, at most four decimals.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]{1,4})?$"));
    const QString t = typed.trimmed();
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    const std::optional<Money> m = Money::parse(t);
    if (!m || *m < Money())
        return std::nullopt;
    return t;
}

} // namespace settingcheck

fSetting::fSetting(AdminHost* host, QWidget* parent) : SettingWindow(parent), host_(host) {
    auto line = [&](QLineEdit*& e, const char* name, QWidget* page) {
        e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto check = [&](QCheckBox*& b, const char* name, const char* caption, QWidget* page) {
        b = new QCheckBox(QString::fromUtf8(caption), page);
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
        auto* r = new QHBoxLayout;
        cmdReset = new QPushButton(QStringLiteral("重置初始状态"), p);
        cmdReset->setObjectName(QStringLiteral("cmdReset"));
        cmdReset->setAutoDefault(false);
        lblReset = new QLabel(
            QStringLiteral("  如果发现有线电视用户资料漏输，请点击重置初始状态。重置初始状态仅仅提供录入初始用户的环境,"
                           "即系统在开户界面提供一个可选择的期限，根据剩余月份自动计算用户的余额。不影响其它资料和用户。"),
            p);
        lblReset->setObjectName(QStringLiteral("lblReset"));
        lblReset->setWordWrap(true);
        // A wrapped label asks for no height of its own: it gets the height its text needs at
        // its width, so the page is sized to show all of it.
        lblReset->setFixedWidth(300);
        lblReset->setMinimumHeight(lblReset->heightForWidth(300));
        r->addWidget(cmdReset, 0, Qt::AlignTop);
        r->addWidget(lblReset, 1);
        f->addRow(r);
        connect(cmdReset, &QPushButton::clicked, this, &fSetting::cmdReset_Click);
    }
    // 收费
    {
        QWidget* p = PicOptions[1];
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("收费备注:"), line(txtBeiZhu, "txtBeiZhu", p));
        f->addRow(QStringLiteral("欠费数大于金额即自动置为报停用户:"), line(txtAutoStop, "txtAutoStop", p));
        f->addRow(QStringLiteral("收费编号始于:"), line(txtPayNumStart, "txtPayNumStart", p));
        // "新开户当月超出            天免交当月费用。" with the day box and its spinner in the gap.
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("新开户当月超出"), p));
        line(txtDate, "txtDate", p);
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
        f->addRow(check(cekXueNaJing, "cekXueNaJing", "每天提示扣除用户滞纳金;", p));
        connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDown1_Change(1); });
        connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDown1_Change(-1); });
    }
    // 用户
    {
        QWidget* p = PicOptions[2];
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("用户自动编号始于:"), line(txtAutoNum, "txtAutoNum", p));
        txtAutoNum->setEnabled(false);
        installKeyFilter(txtAutoNum, QStringLiteral("0123456789."), true);
        f->addRow(check(CekCancelDate, "CekCancelDate", "用户号码前缀用年月日编号。", p));
        f->addRow(QStringLiteral("工程申请表编号始于："), line(txtPaigondDanBanHao, "txtPaigondDanBanHao", p));
    }

    finishSetup();
}

fSetting::~fSetting() = default;

void fSetting::GetSet() {
    try {
        txtAutoNum->setText(serialText());
    } catch (const std::exception& e) {
        ShowError(e);
    }
    txtBeiZhu->setText(get("BeiZhu", ""));
    cekReMony->setChecked(valInt(get("ReReadMony", "1")) != 0);
    cekMoneyEdit->setChecked(valInt(get("MoneyEdit", "1")) != 0);
    txtPayNumStart->setText(get("PayNumStart", "0000001"));
    txtAutoStop->setText(get("AutoStop", "1000"));
    CekCancelDate->setChecked(valInt(get("UseDate", "1")) != 0);
    txtPaigondDanBanHao->setText(get("PaiGongDanNum", "0000001"));
    txtTitle->setText(get("Title", "有线电视收费管理系统"));
    cekXueNaJing->setChecked(valInt(get("XueNaJing", "0")) != 0);
    txtDate->setText(get("CalcDate", "15"));
}

bool fSetting::refuse(int tab, QLineEdit* box, const QString& message) {
    msgBox(message, Buttons::OK, Icon::Exclamation);
    selectTab(tab);
    box->setFocus();
    box->selectAll();
    return false;
}

bool fSetting::SaveSet() {
    // Every field is checked before anything is written, so a refusal leaves the store as it was.
    const std::optional<QString> autoStop = settingcheck::amount(txtAutoStop->text());
    if (!autoStop)
        return refuse(1, txtAutoStop,
                      QStringLiteral("“欠费数大于金额即自动置为报停用户”必须是不小于0的金额（最多4位小数）！"));
    const std::optional<QString> payNum = settingcheck::counter(txtPayNumStart->text());
    if (!payNum)
        return refuse(1, txtPayNumStart, QStringLiteral("“收费编号始于”必须是1到18位数字！"));
    const std::optional<QString> day = settingcheck::day(txtDate->text());
    if (!day)
        return refuse(1, txtDate, QStringLiteral("“新开户当月超出…天免交当月费用”的天数必须是1到31的整数！"));
    const std::optional<QString> workNum = settingcheck::counter(txtPaigondDanBanHao->text());
    if (!workNum)
        return refuse(2, txtPaigondDanBanHao, QStringLiteral("“工程申请表编号始于”必须是1到18位数字！"));

    put("Title", txtTitle->text());
    put("BeiZhu", txtBeiZhu->text());
    put("ReReadMony", stateText(cekReMony));
    put("MoneyEdit", stateText(cekMoneyEdit));
    put("PayNumStart", *payNum);
    put("AutoStop", *autoStop);
    put("UseDate", stateText(CekCancelDate));
    put("PaiGongDanNum", *workNum);
    put("XueNaJing", stateText(cekXueNaJing));
    put("CalcDate", *day);
    WriteLog(QStringLiteral("系统设置"), true);
    return true;
}

void fSetting::cmdReset_Click() {
    if (msgBox(QStringLiteral("重设录入初始用户资料吗？"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    // The phase and its log row are stored together or not at all.
    const bool stored = trapped([] {
        if (!Shared::cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
        Db& db = *Shared::cnn;
        db.writeTransaction([&] {
            if (db.execute(QStringLiteral("UPDATE \"System\" SET \"Star\" = ?"), {db.bindBool(false)}) < 1)
                throw AppError(ErrNo::NoCurrentRecord, QString());
            appendLogRow(db, Shared::sCZYName, QStringLiteral("重置初始状态"), true);
        });
    });
    if (!stored)
        return;
    skipOnFailure([] {
        if (Shared::rsSystem)
            Shared::rsSystem->requery();
    });
    if (host_)
        host_->initialEntryRestored();
}

void fSetting::UpDown1_Change(int step) {
    const int day = std::clamp(valInt(txtDate->text()) + step, 1, 31);
    txtDate->setText(QString::number(day));
}

} // namespace tv::dunsel
