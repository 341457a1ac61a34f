#include "fSetting.h"

#include "AppError.h"
#include "DesktopAdmin.h"
#include "Dialogs.h"
#include "Money.h"
#include "OperatorLog.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace tv {

namespace settingcheck {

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

namespace dunsel {

namespace {

SettingEdition desktopEdition() {
    return SettingEdition{
        .moneyEdit = QStringLiteral("1"),
        .payNumStart = QStringLiteral("0000001"),
        .useDate = QStringLiteral("1"),
        .calcDate = QStringLiteral("15"),
        .firstDay = 1,
        .lateFeeCaption = QStringLiteral("每天提示扣除用户滞纳金;"),
        // The serial is the data file's own: shown, never typed.
        .serialEditable = false,
        .serialKeys = QStringLiteral("0123456789."),
    };
}

} // namespace

fSetting::fSetting(AdminHost* host, QWidget* parent) : SettingWindow(desktopEdition(), parent), host_(host) {
    finishSetup();
}

fSetting::~fSetting() = default;

void fSetting::addSystemRows(QWidget* p, QFormLayout* f) {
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
    // A wrapped label asks for no height of its own: it gets the height its text needs at its
    // width, so the page is sized to show all of it.
    lblReset->setFixedWidth(300);
    lblReset->setMinimumHeight(lblReset->heightForWidth(300));
    r->addWidget(cmdReset, 0, Qt::AlignTop);
    r->addWidget(lblReset, 1);
    f->addRow(r);
    connect(cmdReset, &QPushButton::clicked, this, &fSetting::cmdReset_Click);
}

void fSetting::addFeeRows(QWidget* p, QFormLayout* f) {
    f->addRow(QStringLiteral("欠费数大于金额即自动置为报停用户:"), txtAutoStop = lineBox(p, "txtAutoStop"));
}

void fSetting::loadOwn() {
    txtAutoStop->setText(setting("AutoStop", QStringLiteral("1000")));
}

bool fSetting::checkOwn() {
    const std::optional<QString> autoStop = settingcheck::amount(txtAutoStop->text());
    if (!autoStop)
        return refuse(1, txtAutoStop,
                      QStringLiteral("“欠费数大于金额即自动置为报停用户”必须是不小于0的金额（最多4位小数）！"));
    autoStop_ = *autoStop;
    return true;
}

bool fSetting::storeOwn() {
    // The System row is not the settings' to write here: the serial is only shown.
    storeSetting("AutoStop", autoStop_);
    return true;
}

void fSetting::cmdReset_Click() {
    if (msgBox(QStringLiteral("重设录入初始用户资料吗？"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    // The phase and its log row are stored together or not at all.
    const bool stored = trapped([] {
        Db& db = Db::required(Shared::cnn.get());
        db.writeTransaction([&] {
            if (db.execute(QStringLiteral("UPDATE \"System\" SET \"Star\" = ?"), {db.bindBool(false)}) < 1)
                throw AppError(ErrNo::NoCurrentRecord, QString());
            appendLogRow(db, Shared::sCZYName, QStringLiteral("重置初始状态"), true);
        });
    });
    if (!stored)
        return;
    // the shared copy of the System row only: the phase is stored, and its readers read the row afresh
    skipOnFailure([] {
        if (Shared::rsSystem)
            Shared::rsSystem->requery();
    });
    if (host_)
        host_->initialEntryRestored();
}

} // namespace dunsel

} // namespace tv
