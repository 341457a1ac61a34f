#pragma once
// Hands the account printouts to the fixed-layout print engine. Both editions' account windows
// print their registration forms and the move records through here.

#include <QDate>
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

// The six values of the move record (layout 2) for move number n: only pair n (any number other
// than 1 and 2 is the third) holds today's date and the address; every other value is "".
QVariantList moveRecordValues(int n, const QDate& today, const QVariant& address);

// Tests: catch the jobs instead of printing them; an empty function prints again.
using AccountPrintHook = std::function<void(int layout, const QVariantList& values, bool setup)>;
void setAccountPrintHook(AccountPrintHook hook);

} // namespace tv
