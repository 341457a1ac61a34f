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
    // The translators must be in place before the box is made, since its buttons take their texts
    // on creation.
    ASSERT_TRUE(tv::installQtTranslations(*QCoreApplication::instance()));
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // Looking the texts up by context checks the dialogs' translations without opening a dialog.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("打印"));
}

// Calendars and the dates of file dialogs follow the default locale, not the system's.
TEST(QtTranslations, CalendarsNameMonthsAndDaysInChinese)
{
    const QLocale before;
    // Starting from English proves that the Chinese names below come from the call and not from
    // the machine's own settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(tv::installQtTranslations(*QCoreApplication::instance()));
    QDateEdit picker(QDate(2026, 12, 17));
    picker.setCalendarPopup(true);
    QCalendarWidget* calendar = picker.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().monthName(12), QStringLiteral("十二月"));
    // Qt numbers the days from Monday as 1, so 4 is Thursday, the weekday of the date used here.
    EXPECT_EQ(calendar->locale().dayName(4, QLocale::ShortFormat), QStringLiteral("周四"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 17), QLocale::LongFormat), QStringLiteral("2026年12月17日星期四"));
    QLocale::setDefault(before);
}

// The dates' category of the environment is Chinese; an LC_ALL that would hide it goes to LANG.
TEST(QtTranslations, TheSystemLocalesDatesAreChinese)
{
    // The environment belongs to the whole process, so the old values are kept for the tests that
    // follow.
    const QByteArray all = qgetenv("LC_ALL"), lang = qgetenv("LANG"), time = qgetenv("LC_TIME");
    qputenv("LC_ALL", "en_US.UTF-8");
    tv::useChineseDates();
    EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));
    EXPECT_EQ(qgetenv("LANG"), QByteArray("en_US.UTF-8"));
    EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("zh_CN.UTF-8"));
    auto restore = [](const char* name, const QByteArray& v) {
        // qgetenv returns a null array for an unset variable and an empty one for a variable set
        // to nothing; only the first is unset again.
        if (v.isNull())
            qunsetenv(name);
        else
            qputenv(name, v);
    };
    restore("LC_ALL", all);
    restore("LANG", lang);
    restore("LC_TIME", time);
}

} // namespace
