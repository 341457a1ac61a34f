/*
 * Routes each account print job to an installed hook or, without one, to the print engine.
 */
#include "AccountPrinting.h"

#include "PrintValue.h"
#include "TblPrint.h"

#include <QLineEdit>

namespace tv {

namespace {
AccountPrintHook& hook()
{
    // Made on first use, so a hook can be set even during static initialisation.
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

} // namespace tv
