/*
 * Checks that scripted answers reach the message box and the input box in order, and that the text
 * and title shown are recorded.
 */
#include "TestSupport.h"

using tvtest::dialogs;

class Dialogs : public tvtest::DialogTest {};

TEST_F(Dialogs, ScriptedAnswersComeInOrderAndAreRecorded)
{
    dialogs().answer(tv::Answer::Retry).type(QStringLiteral("db1"));
    EXPECT_EQ(tv::msgBox(QStringLiteral("a\rb"), tv::Buttons::AbortRetryIgnore, tv::Icon::Exclamation), tv::Answer::Retry);
    EXPECT_EQ(tv::inputBox(QStringLiteral("数据源设置")).value_or(QString()), QStringLiteral("db1"));
    ASSERT_EQ(dialogs().shown().size(), 2u);
    // The carriage return of the message is recorded as a line feed.
    EXPECT_EQ(dialogs().shown()[0].text, QStringLiteral("a\nb"));
    EXPECT_EQ(dialogs().shown()[0].title, QStringLiteral("Brevan有线电视收费系统"));
}
