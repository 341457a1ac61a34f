#include "DateBox.h"

#include "Dialogs.h"

#include <QKeyEvent>

namespace tv {

bool typedDayExists(const QDate& shown, int day) {
    return shown.isValid() && QDate(shown.year(), shown.month(), day).isValid();
}

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    held_ = date();
    // A date set by the window, the calendar or the arrow keys is the one held; a date the
    // typing passes through is not, until the clerk has finished.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!typing_)
            held_ = d;
    });
    connect(this, &QDateEdit::editingFinished, this, [this] {
        held_ = date();
        dayDigits_.clear();
    });
}

void DateBox::focusInEvent(QFocusEvent* event) {
    held_ = date();
    dayDigits_.clear();
    QDateEdit::focusInEvent(event);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.at(0).isDigit() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!digit || currentSection() != QDateTimeEdit::DaySection) {
        dayDigits_.clear();
    } else {
        dayDigits_ += text;
        if (dayDigits_.size() == 2) {
            const int day = dayDigits_.toInt();
            dayDigits_.clear();
            if (!typedDayExists(date(), day)) {
                event->accept();
                beep();
                setDate(held_);
                return;
            }
        }
    }
    typing_ = digit;
    QDateEdit::keyPressEvent(event);
    typing_ = false;
}

} // namespace tv
