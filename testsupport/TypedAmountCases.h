#pragma once
// What a clerk may type into a money box, and what the box then says: the table the money-box
// tests of the windows share, and a round of it through a window that edits with cmdEdit.

#include "Money.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <string>

namespace tvtest {

struct TypedAmountCase {
    const char* text;
    const char* refusal; // after the box's name; nullptr: taken, as 12.50
};

inline constexpr TypedAmountCase kTypedAmounts[] = {
    {"2x0a", "不是有效的金额，请重新输入!"},
    {"2o", "不是有效的金额，请重新输入!"},
    {"xy5", "不是有效的金额，请重新输入!"},
    {"1.005", "只能精确到分(小数点后最多两位)!"},
    {"-3", "不能是负数，请重新输入!"},
    {"12.50", nullptr},
    {"12.5元", nullptr},
};

// Types each text into `box` in an edit of its own (the window's cmdEdit starts and confirms it;
// `fill` readies the other boxes after the start) and checks what happened: a refused text is told
// naming the box `name`, stores nothing and leaves the edit open to be mended (it is then mended
// with "1"); a taken one is stored as 12.50.
template <typename Window>
void typeEachAmount(Window& w, QLineEdit* box, const char* name, const std::function<tv::Money()>& stored,
                    const std::function<void()>& fill = {}) {
    for (const TypedAmountCase& t : kTypedAmounts) {
        const std::string what = std::string(name) + " " + t.text;
        const tv::Money before = stored();
        w.cmdEdit->click();
        ASSERT_TRUE(w.editing()) << what;
        if (fill)
            fill();
        box->setText(QString::fromUtf8(t.text));
        dialogs().clearShown();
        if (t.refusal)
            dialogs().answer(tv::Answer::OK);
        w.cmdEdit->click();
        if (t.refusal) {
            EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(name) + QString::fromUtf8(t.refusal)})
                << what;
            EXPECT_TRUE(w.editing()) << what;
            EXPECT_EQ(stored(), before) << what;
            box->setText(QStringLiteral("1"));
            w.cmdEdit->click();
        } else {
            EXPECT_TRUE(dialogs().messages().isEmpty()) << what;
            EXPECT_EQ(stored(), *tv::Money::parse("12.5")) << what;
        }
        EXPECT_FALSE(w.editing()) << what;
    }
}

} // namespace tvtest
