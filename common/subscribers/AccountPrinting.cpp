/*
 * Sends a printout to the installed hook, or to printJob when none is set, and builds the move
 * record's values.
 */
#include "AccountPrinting.h"

#include "PrintValue.h"
#include "TblPrint.h"

#include <QLineEdit>

namespace tv {

namespace {
AccountPrintHook& hook()
{
    static AccountPrintHook h;
    return h;
}
} // namespace

void setAccountPrintHook(AccountPrintHook h) { hook() = std::move(h); }

void printAccountJob(int layout, const QVariantList& values, bool setup)
{
    if (hook()) {
        hook()(layout, values, setup);
        return;
    }
    printJob(layout, values, setup);
}

QVariant liveText(QLineEdit* box) { return LiveText::of(box); }

QVariantList moveRecordValues(int n, const QDate& today, const QVariant& address)
{
    QVariantList v(6, QVariant(QString()));
    // n = 2 fills v[2] and v[3]; n = 0 or 7 falls to pair 3, v[4] and v[5].
    const int pair = (n == 1 || n == 2) ? n : 3;
    v[(pair - 1) * 2] = today;
    v[(pair - 1) * 2 + 1] = address;
    return v;
}

} // namespace tv
