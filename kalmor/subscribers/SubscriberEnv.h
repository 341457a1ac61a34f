#pragma once
// What the subscriber windows take from the rest of the program: the shared connection and
// recordsets, the rights check, the status panel, the open-window count and the main window's
// MDI area. The program fills it from its process-wide values when it registers the windows;
// tests fill it with their own database and fakes.

#include "VacantNumbers.h"

#include <QString>
#include <functional>

class QWidget;

namespace tv {
class Db;
class RecordSet;
}

namespace tv::kalmor {

struct SubscriberEnv {
    Db* cnn = nullptr;
    RecordSet* rsUsers = nullptr;   // the shared subscriber register
    RecordSet* rsAreas = nullptr;   // the shared region list (re-read by the account window)
    RecordSet* rsSystem = nullptr;  // the System row
    // The right check of the logged-in operator; refuses with its own beep and message.
    std::function<bool(const QString& right)> checkRight;
    std::function<void(const QString& text)> setStatus; // status panel
    std::function<void(int delta)> openForms;           // the open-window count
    // Shows a window as a child of the main window (MDI); empty: a top-level window.
    std::function<void(QWidget* w)> showChild;
    // The record sheet of the shown subscriber ("打印全部"): the list printing's PrintRecord.
    std::function<void(RecordSet& rs, const QString& title)> printRecord;
};

SubscriberEnv& subscriberEnv();

// Helpers with the fallbacks the windows use when a piece is not set.
bool envCheckRight(const QString& right);
void envStatus(const QString& text);
void envOpenForms(int delta);
void envShowChild(QWidget* w);

// The vacant-number finder's numbers in use: the 有线牌号 of 用户资料 on the shared connection
// (no connection: AppError).
UsedNumbersCollector plateNumbersInUse();

} // namespace tv::kalmor
