#pragma once
// Hands the account printouts to the fixed-layout print engine.

#include <QVariant>
#include <QVariantList>
#include <functional>

class QLineEdit;

namespace tv {

// Makes a job of that layout with the values, loads it (SetInfo) and either opens the preview
// window (setup) or prints at once on the printer. Failures are thrown.
void printAccountJob(int layout, const QVariantList& values, bool setup);
// A value the layout reads from the box when it draws (the move record's address).
QVariant liveText(QLineEdit* box);

// Tests: catch the jobs instead of printing them; an empty function prints again.
using AccountPrintHook = std::function<void(int layout, const QVariantList& values, bool setup)>;
void setAccountPrintHook(AccountPrintHook hook);

} // namespace tv
