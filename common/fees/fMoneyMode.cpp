/*
 * Builds a modal dialog in which a formula is typed or pieced together by clicks, then tried out
 * before it is handed back. A click in either list appends one character to the text field; the
 * test and OK buttons both judge that text through testValue(), and OK writes it to the caller's
 * string only when the result is positive. The caller fills Lst and sets bYHE before calling
 * run(), because the constructor does neither.
 */
#include "fMoneyMode.h"

#include "Dialogs.h"
#include "FeeFormula.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::tariffs {

// The pointer is only stored, so the string must outlive the dialog. It may be null, in which case
// OK still closes the dialog but hands nothing back.
fMoneyMode::fMoneyMode(QString* accepted, QWidget* parent) : QDialog(parent), accepted_(accepted) {
    setObjectName(QStringLiteral("fMoneyMode"));
    setWindowTitle(QStringLiteral("金额表达式生成"));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("表达式元素"), this);
    Lst = new QListWidget(frame);
    Lst->setObjectName(QStringLiteral("Lst"));
    LstF = new QListWidget(frame);
    LstF->setObjectName(QStringLiteral("LstF"));
    // The first character of an entry is what a click puts into the formula; the rest is
    // explanation for the reader. A new entry must therefore begin with its operator.
    LstF->addItems({QStringLiteral("* 乘"), QStringLiteral("/ 除"), QStringLiteral("+ 加"),
                    QStringLiteral("- 减"), QStringLiteral("^ 乘方"), QStringLiteral("( 左括"),
                    QStringLiteral(") 右括")});
    auto* fl = new QGridLayout(frame);
    fl->addWidget(new QLabel(QStringLiteral("取值:"), frame), 0, 0);
    fl->addWidget(new QLabel(QStringLiteral("操作符:"), frame), 0, 1);
    fl->addWidget(Lst, 1, 0);
    fl->addWidget(LstF, 1, 1);

    txtMoney = new QLineEdit(this);
    txtMoney->setObjectName(QStringLiteral("txtMoney"));
    auto* exprRow = new QHBoxLayout;
    auto* exprLabel = new QLabel(QStringLiteral("表达式:"), this);
    exprLabel->setBuddy(txtMoney);
    exprRow->addWidget(exprLabel);
    exprRow->addWidget(txtMoney, 1);

    auto* hint1 = new QLabel(
        QStringLiteral(
            "  表达式由数字、操作符和取值代码组成，例如 Q*D*0.001 表示欠费额乘以欠费天数再乘以千分之一，"
            "即每欠费一天按欠费额的千分之一计算滞纳金。"),
        this);
    hint1->setObjectName(QStringLiteral("Label1"));
    hint1->setWordWrap(true);
    auto* hint2 = new QLabel(
        QStringLiteral("  如果自动计算方式不适合您，请在系统设置中取消“禁止收费员手动更改优惠额及滞纳金”，"
                       "即可手动输入滞纳金及优惠额。"),
        this);
    hint2->setObjectName(QStringLiteral("Label2"));
    hint2->setWordWrap(true);

    cmdOk = new QPushButton(QStringLiteral("确定 &O"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(true);
    cmdCanCel = new QPushButton(QStringLiteral("取消 &C"), this);
    cmdCanCel->setObjectName(QStringLiteral("cmdCanCel"));
    // With autoDefault off, Enter still goes to OK when this button has the focus; the same holds
    // for the two buttons below.
    cmdCanCel->setAutoDefault(false);
    cmdTest = new QPushButton(QStringLiteral("测试 &T"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdTest->setAutoDefault(false);
    cmdHelp = new QPushButton(QStringLiteral("帮助 &H"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoDefault(false);
    // There is no help file on this platform: the button stays, without a topic to open.
    cmdHelp->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCanCel);
    buttons->addWidget(cmdTest);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(frame, 1);
    left->addLayout(exprRow);
    left->addWidget(hint1);
    left->addWidget(hint2);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    resize(480, 360);

    // Clicking "* 乘" adds just "*", at the end of the text and not at the cursor. The empty check
    // matters because at(0) needs at least one character.
    auto append = [this](QListWidgetItem* item) {
        if (item && !item->text().isEmpty())
            txtMoney->setText(txtMoney->text() + item->text().at(0));
    };
    connect(Lst, &QListWidget::itemClicked, this, append);
    connect(LstF, &QListWidget::itemClicked, this, append);
    connect(cmdTest, &QPushButton::clicked, this, &fMoneyMode::cmdTest_Click);
    connect(cmdOk, &QPushButton::clicked, this, &fMoneyMode::cmdOk_Click);
    connect(cmdCanCel, &QPushButton::clicked, this, &fMoneyMode::cmdCanCel_Click);
}

// The flag picks the evaluator and so the codes that count as values: J*0.1 passes as a discount
// with 10000000, but as a late fee it fails and comes back as 0.
double fMoneyMode::testValue() {
    const Money m = bYHE ? EvalDiscountExpr(kTestPaid, txtMoney->text())
                         : EvalLateFeeExpr(kTestOwed, kTestDays, txtMoney->text());
    return m.toDouble();
}

void fMoneyMode::cmdTest_Click() {
    if (testValue() > 0)
        msgBox(QStringLiteral("测试表达式结果正确!"), Buttons::OK, Icon::Information);
    else
        msgBox(QStringLiteral("表达式结果不正确!"), Buttons::OK, Icon::Exclamation);
}

// The text is evaluated again here, since it may have been edited after the last test or never
// tested. A refusal leaves the dialog open with the text in place.
void fMoneyMode::cmdOk_Click() {
    if (testValue() > 0) {
        // Written before accept(), so the string is already set when run() returns.
        if (accepted_)
            *accepted_ = txtMoney->text();
        accept();
        return;
    }
    msgBox(QStringLiteral("表达式结果不正确!"), Buttons::OK, Icon::Exclamation);
}

void fMoneyMode::cmdCanCel_Click() {
    reject();
}

// Returned by reference so that a caller can assign to it. It is shared by all dialogs in the
// process, and an empty function means the normal exec().
std::function<int(fMoneyMode&)>& fMoneyMode::runner() {
    static std::function<int(fMoneyMode&)> r;
    return r;
}

int fMoneyMode::run() {
    if (runner())
        return runner()(*this);
    return exec();
}

} // namespace tv::tariffs
