// The one check of a text that reaches a statement: control characters other than tab and line
// break are refused, and a search criterion is bounded; each refusal names the box.

#include "AppError.h"
#include "TestSupport.h"
#include "TextBox.h"
#include "TypedText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

using tv::TextUse;

namespace {

// Puts the character between ordinary ones, so a check that looked only at the ends would miss it.
// Appending a QChar keeps a NUL as a character of the string, where a C string would end at it.
QString withChar(char16_t c) { return QStringLiteral("ab") + QChar(c) + QStringLiteral("cd"); }

} // namespace

TEST(TypedText, RefusesControlCharactersAndLongCriteriaNamingTheBox)
{
    const QString control = QStringLiteral("名称包含的条件值含有不可见的控制字符。");
    const QString tooLong = QStringLiteral("名称包含的条件值太长，最多16000个字符。");
    const QString stored = QStringLiteral("名称含有不可见的控制字符。");
    // nullopt means the text is taken. Each text is tried in both uses because the length bound
    // holds only for a condition: 16,001 letters are refused as a criterion and kept as a stored
    // field. The bound counts characters and not bytes, so 16,000 Chinese characters pass although
    // they are 48,000 bytes in UTF-8.
    const struct {
        const char* what;
        QString text;
        std::optional<QString> asCondition; // label "名称包含:"
        std::optional<QString> asStored;    // label "名 称 *"
    } cases[] = {
        {"empty", QString(), std::nullopt, std::nullopt},
        {"plain", QStringLiteral("张三 O'Brien 100% A_B \"x\" \\"), std::nullopt, std::nullopt},
        {"tab", withChar(u'\t'), std::nullopt, std::nullopt},
        {"line feed", withChar(u'\n'), std::nullopt, std::nullopt},
        {"carriage return and line feed", QStringLiteral("ab\r\ncd"), std::nullopt, std::nullopt},
        {"NUL alone", QString(QChar(u'\0')), control, stored},
        {"NUL inside", withChar(u'\0'), control, stored},
        {"NUL at the end", QStringLiteral("张三") + QChar(u'\0'), control, stored},
        {"SOH", withChar(0x01), control, stored},
        {"escape", withChar(0x1B), control, stored},
        {"unit separator", withChar(0x1F), control, stored},
        {"DEL", withChar(0x7F), control, stored},
        {"C1 control", withChar(0x85), control, stored},
        {"C1 control 0x9F", withChar(0x9F), control, stored},
        {"no-break space is text", withChar(0xA0), std::nullopt, std::nullopt},
        {"zero-width space is text", withChar(0x200B), std::nullopt, std::nullopt},
        {"16,000 Chinese", QString(16000, QChar(u'张')), std::nullopt, std::nullopt},
        {"16,001 ASCII", QString(16001, QChar(u'a')), tooLong, std::nullopt},
        {"50,001 ASCII", QString(50001, QChar(u'a')), tooLong, std::nullopt},
        {"16,667 Chinese", QString(16667, QChar(u'张')), tooLong, std::nullopt},
        {"long and a NUL: the NUL is told", QString(20000, QChar(u'a')) + QChar(u'\0'), control, stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tv::textRefusal(QStringLiteral("名称包含:"), c.text, TextUse::Condition), c.asCondition);
        // The label differs from the one above in its inner blank and asterisk, so the expected
        // message also shows that the label went through boxName.
        EXPECT_EQ(tv::textRefusal(QStringLiteral("名 称 *"), c.text, TextUse::Stored), c.asStored);
        // The failure form carries the same text, under the number shown as it is.
        if (c.asCondition) {
            try {
                tv::requireText(QStringLiteral("名称包含:"), c.text, TextUse::Condition);
                // Records a failure without throwing, so the handler below does not run for it.
                ADD_FAILURE() << "not refused";
            } catch (const tv::AppError& e) {
                EXPECT_EQ(e.number(), tv::ErrNo::Refused);
                // The exception must carry the very sentence textRefusal returned, since a caller
                // that did not ask first has only this to show.
                EXPECT_EQ(e.description(), *c.asCondition);
            }
        } else {
            EXPECT_NO_THROW(tv::requireText(QStringLiteral("名称包含:"), c.text, TextUse::Condition));
        }
    }
    // Without a label the refusal is what follows a name the caller puts before it.
    EXPECT_EQ(tv::textRefusal(QString(), withChar(u'\0'), TextUse::Condition),
              QStringLiteral("的条件值含有不可见的控制字符。"));
}

class TextBoxTest : public tvtest::DialogTest {};

TEST_F(TextBoxTest, ARefusedBoxIsToldByItsLabelAndTakesTheFocus)
{
    QWidget w;
    auto* label = new QLabel(QStringLiteral("地 址(&D):"), &w);
    auto* box = new QLineEdit(&w);
    // The calls for this box pass no label, so the name 地址 in its message has to come from the
    // label that is its buddy.
    label->setBuddy(box);
    auto* list = new QComboBox(&w);
    list->setEditable(true);
    w.show();

    box->setText(QStringLiteral("海淀\t区"));
    // A tab is taken. No answer is set up for this call, and the message list at the end has no
    // entry for it.
    EXPECT_TRUE(tv::textTaken(box));
    list->setEditText(QStringLiteral("东") + QChar(u'\0'));
    // The answer is set before the call, because the refusal shows its message while textTaken is
    // still running.
    tvtest::dialogs().answer(tv::Answer::OK);
    // The list has no buddy label, so its name is passed in; the Condition use adds 的条件值 to the
    // message.
    EXPECT_FALSE(tv::textTaken(list, QStringLiteral("区 域："), TextUse::Condition));
    box->setText(withChar(u'\0'));
    tvtest::dialogs().answer(tv::Answer::OK);
    EXPECT_FALSE(tv::textTaken(box));
    // Exactly two messages in the order of the refusals, each under the name of its own box.
    EXPECT_EQ(tvtest::dialogs().messages(),
              (QStringList{QStringLiteral("区域的条件值含有不可见的控制字符。"), QStringLiteral("地址含有不可见的控制字符。")}));
    // The refused text stays in the box and is selected whole, NUL included, so the clerk's next
    // typing replaces it.
    EXPECT_EQ(box->selectedText(), withChar(u'\0'));
}
