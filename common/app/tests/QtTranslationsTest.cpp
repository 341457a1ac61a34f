// Qt's own dialogs speak Chinese.

#include "QtTranslations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(QtTranslations, QtsOwnButtonsAndDialogTextsAreChinese)
{
    ASSERT_TRUE(tv::installQtTranslations(*QCoreApplication::instance()));
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("打印"));
}

// Calendars and the dates of file dialogs follow the default locale, not the system's.
TEST(QtTranslations, CalendarsNameMonthsAndDaysInChinese)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(tv::installQtTranslations(*QCoreApplication::instance()));
    QDateEdit picker(QDate(2026, 12, 17));
    picker.setCalendarPopup(true);
    QCalendarWidget* calendar = picker.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().monthName(12), QStringLiteral("十二月"));
    EXPECT_EQ(calendar->locale().dayName(4, QLocale::ShortFormat), QStringLiteral("周四"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 17), QLocale::LongFormat), QStringLiteral("2026年12月17日星期四"));
    QLocale::setDefault(before);
}

} // namespace
