/*
 * Supplies the server edition's defaults to the shared settings window and adds a field of its
 * own, the liushuihao counter. Loading notes the text as shown, the check parses the typed text
 * into serial_, and the store writes that number, so the check has to run before the store.
 */
#include "fSetting.h"

#include "AppError.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Routines.h"
#include "fMain.h"

#include <QLineEdit>

namespace tv::kalmor {

namespace {

SettingEdition serverEdition() {
    return SettingEdition{
        .moneyEdit = QStringLiteral("0"),
        .payNumStart = QStringLiteral("00001"),
        .useDate = QStringLiteral("0"),
        .calcDate = QStringLiteral("25"),
        .firstDay = 0,
        .lateFeeCaption = QStringLiteral("每天提示扣除用户滞纳金."),
        .serialEditable = true,
        .serialKeys = QStringLiteral("0123456789"),
    };
}

} // namespace

fSetting::fSetting(QWidget* parent) : SettingWindow(serverEdition(), parent) {
    // Called here because virtual calls made in the base constructor would not yet reach this
    // class's overrides.
    finishSetup();
}

fSetting::~fSetting() = default;

void fSetting::loadOwn() {
    shownSerial_ = txtAutoNum->text();
}

bool fSetting::checkOwn() {
    const QString digits = txtAutoNum->text();
    serial_ = 0;
    if (digits.isEmpty())
        return true;
    bool ok = false;
    // Parsing in 64 bits lets the range test below see and refuse 2147483648; digits too many even
    // for 64 bits clear ok instead.
    serial_ = digits.toLongLong(&ok);
    if (ok && serial_ >= 0 && serial_ <= 2147483647LL)
        return true;
    ShowError(ErrNo::Conversion, QString());
    selectTab(2);
    txtAutoNum->setFocus();
    txtAutoNum->selectAll();
    return false;
}

bool fSetting::storeOwn() {
    // Other desks move the counter on while the window is open: it is written only when the clerk
    // typed another number, never put back to what the window showed.
    if (!shownSerial_.isEmpty() && txtAutoNum->text() == shownSerial_)
        return true;
    return trapped([&] {
        RecordSet& rs = systemRow();
        if (!rs.hasCurrent())
            throw AppError(ErrNo::NoCurrentRecord, QString());
        rs.setValue(QStringLiteral("liushuihao"), serial_);
        try {
            rs.update();
        } catch (...) {
            // The refused number must not stay pending on the row; the rethrow hands the failure
            // to trapped.
            CancelPendingEdit(rs);
            throw;
        }
    });
}

void fSetting::cmdOk_Click() {
    if (!SaveSet())
        return;
    msgBox(QStringLiteral("你的改动必须在下次系统启动后才有效！"), Buttons::OK, Icon::Information);
    if (fMain* m = fMain::instance())
        m->setWindowTitle(txtTitle->text());
    accept();
}

} // namespace tv::kalmor
