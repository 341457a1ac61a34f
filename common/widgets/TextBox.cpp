/*
 * Reads the text of several kinds of Qt input widget and hands it to textRefusal(), where an empty
 * result means accepted. A refusal is shown as a message and reported as false; answerTaken() does
 * the same for text that has no box.
 */
#include "TextBox.h"

#include "AmountBox.h"
#include "Dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tv {

QString boxText(const QWidget* box)
{
    if (auto* l = qobject_cast<const QLineEdit*>(box))
        return l->text();
    if (auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    if (auto* t = qobject_cast<const QTextEdit*>(box))
        return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(box))
        return p->toPlainText();
    // A null or unsupported widget reads as empty text, which textTaken() then checks like any
    // other.
    return QString();
}

bool textTaken(QWidget* box, const QString& label, TextUse use)
{
    const auto refused = textRefusal(label, boxText(box), use);
    if (!refused)
        return true;
    msgBox(*refused, Buttons::OK, Icon::Exclamation);
    // Focus moves after msgBox() returns, so the message cannot take it away again.
    box->setFocus();
    // A combo that is not editable has no line edit, so it gets the focus with nothing selected.
    if (auto* l = qobject_cast<QLineEdit*>(box))
        l->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(box))
        t->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        p->selectAll();
    return false;
}

bool answerTaken(const QString& label, const QString& text, TextUse use)
{
    const auto refused = textRefusal(label, text, use);
    if (refused)
        msgBox(*refused, Buttons::OK, Icon::Exclamation);
    return !refused;
}

bool textTaken(QWidget* box, TextUse use)
{
    return textTaken(box, labelOf(box), use);
}

} // namespace tv
