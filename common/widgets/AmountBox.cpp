/*
 * Reads an amount from a line edit and, when the text is refused, shows why and returns the clerk
 * to the box. The shorter takeAmount looks up the label first and passes it on.
 */
#include "AmountBox.h"

#include "Dialogs.h"

#include <QLabel>
#include <QLineEdit>

namespace tv {

std::optional<Money> takeAmount(QLineEdit* box, const QString& label, EmptyAmount empty)
{
    TypedAmount a = readAmount(box->text());
    // With IsZero an empty box yields a default Money; with Refused it falls through to the
    // message.
    if (a.fault == AmountFault::Empty && empty == EmptyAmount::IsZero)
        return Money();
    if (a.ok())
        return a.value;
    msgBox(amountRefusal(label, a.fault), Buttons::OK, Icon::Exclamation);
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

std::optional<Money> takeAmount(QLineEdit* box, EmptyAmount empty)
{
    return takeAmount(box, labelOf(box), empty);
}

QString labelOf(const QWidget* box)
{
    if (!box)
        return QString();
    for (const QLabel* l : box->window()->findChildren<QLabel*>())
        if (l->buddy() == box)
            return l->text();
    return QString();
}

} // namespace tv
