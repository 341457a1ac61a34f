// The date box as a clerk types into it: a day the month does not have is refused with a beep
// and the box goes back to the date it held; a day that exists is taken as typed.

#include "DateBox.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using tv::DateBox;
using tvtest::dialogs;

TEST(DateRule, ADayExistsOnlyInAMonthThatHasIt) {
    EXPECT_TRUE(tv::typedDayExists(QDate(2024, 2, 10), 29));
    EXPECT_FALSE(tv::typedDayExists(QDate(2024, 2, 10), 30));
    EXPECT_FALSE(tv::typedDayExists(QDate(2023, 2, 10), 29));
    EXPECT_TRUE(tv::typedDayExists(QDate(2024, 4, 1), 30));
    EXPECT_FALSE(tv::typedDayExists(QDate(2024, 4, 1), 31));
    EXPECT_FALSE(tv::typedDayExists(QDate(2024, 1, 1), 0));
    EXPECT_FALSE(tv::typedDayExists(QDate(2024, 1, 1), 32));
}

class DateBoxTest : public tvtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        box = new DateBox(&window);
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
        other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    // The box shows `held`; the clerk clicks into it at `section` (its first character) with the
    // section's text selected, and types `keys`.
    void typeAt(const QDate& held, int section, const char* keys) {
        other->setFocus();
        box->setDate(held);
        box->setFocus();
        QApplication::processEvents();
        auto* edit = box->findChild<QLineEdit*>();
        edit->setSelection(section, section == 0 ? 4 : 2);
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(box, *k);
    }
    QString shown() const { return box->findChild<QLineEdit*>()->text(); }

    QWidget window;
    DateBox* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(DateBoxTest, ADayThatDoesNotExistIsRefusedAndTheHeldDateStays) {
    struct Case {
        QDate held;
        int section;
        const char* keys;
        QDate expected;
        int beeps;
    };
    const Case cases[] = {
        {QDate(2024, 2, 10), 8, "30", QDate(2024, 2, 10), 1},    // the plain picker made it 2024-02-03
        {QDate(2024, 1, 15), 5, "02-30", QDate(2024, 1, 15), 1}, // month and day typed in one go
        {QDate(2024, 4, 10), 8, "31", QDate(2024, 4, 10), 1},    // the plain picker made it 2024-04-30
        {QDate(2023, 2, 10), 8, "29", QDate(2023, 2, 10), 1},
        {QDate(2024, 2, 10), 8, "00", QDate(2024, 2, 10), 1},
        {QDate(2024, 2, 10), 8, "29", QDate(2024, 2, 29), 0},
        {QDate(2024, 4, 10), 8, "30", QDate(2024, 4, 30), 0},
        {QDate(2024, 2, 10), 8, "03", QDate(2024, 2, 3), 0},
        {QDate(2024, 2, 10), 5, "03-31", QDate(2024, 3, 31), 0},
        {QDate(2024, 2, 10), 0, "2025", QDate(2025, 2, 10), 0},
    };
    for (const Case& c : cases) {
        const int before = dialogs().beeps();
        typeAt(c.held, c.section, c.keys);
        other->setFocus(); // the clerk goes on to the next box
        QApplication::processEvents();
        EXPECT_EQ(box->date(), c.expected) << c.held.toString(Qt::ISODate) << " " << c.keys;
        EXPECT_EQ(shown(), c.expected.toString(QStringLiteral("yyyy-MM-dd"))) << c.keys;
        EXPECT_EQ(dialogs().beeps() - before, c.beeps) << c.keys;
    }
}

TEST_F(DateBoxTest, AfterARefusalTheClerkTypesTheRightDay) {
    typeAt(QDate(2024, 2, 10), 8, "30");
    EXPECT_EQ(dialogs().beeps(), 1);
    auto* edit = box->findChild<QLineEdit*>();
    edit->setSelection(8, 2);
    QTest::keyClicks(box, QStringLiteral("28"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->date(), QDate(2024, 2, 28));
    EXPECT_EQ(dialogs().beeps(), 1);
}

} // namespace
