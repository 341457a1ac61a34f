#pragma once
// The date box of the program's windows: a date picker in which a day typed that the month does
// not have (2024-02-30, 2023-02-29, 2024-04-31) is refused with a beep, and the box goes back to
// the date it held before the typing began. The plain picker would keep part of what was typed
// and show another day (2024-02-03) without a word.

#include "TvWidgetsExport.h"

#include <QDate>
#include <QDateEdit>

namespace tv {

// True when the day typed exists in the year and month the box shows.
TVWIDGETS_EXPORT bool typedDayExists(const QDate& shown, int day);

class TVWIDGETS_EXPORT DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The date the box goes back to when a typed day is refused.
    QDate heldDate() const { return held_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QDate held_;
    QString dayDigits_; // the digits typed so far into the day
    bool typing_ = false;
};

} // namespace tv
