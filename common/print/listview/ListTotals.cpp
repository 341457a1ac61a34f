/*
 * Reads cell texts back as numbers to build a subtotal row, and joins a row's cells with their
 * headings. Texts that are not numbers add nothing to a sum.
 */
#include "ListTotals.h"

#include "TextNum.h"

#include <QRegularExpression>
#include <cmath>

namespace tv {

std::optional<double> numberOfText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*([+-]?)\s*((?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d*)?|\.\d+)(?:[eEdD]([+-]?\d+))?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // "1,234.5" becomes 1234.5, while "12,34" fails the grouping above. A D exponent is rewritten
    // with e, so "1d3" gives 1000.
    QString s = m.captured(1) + m.captured(2).remove(u',');
    if (!m.captured(3).isEmpty())
        s += u'e' + m.captured(3);
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QStringList subtotalRow(const QList<QStringList>& rows, int columns)
{
    QStringList out;
    if (columns < 1)
        return out;
    QList<double> sums(columns, 0.0);
    for (const QStringList& row : rows)
        for (int j = 1; j < columns && j < row.size(); ++j)
            if (auto v = numberOfText(row[j]))
                sums[j] += *v;
    out << QStringLiteral("小计:");
    for (int j = 1; j < columns; ++j) {
        QString cell;
        // The first row decides for the column: cells "5", "x", "7" show 12, but with "x" first
        // the cell stays blank.
        if (j >= 2 && !rows.isEmpty() && j < rows.first().size()) {
            const QString& first = rows.first()[j];
            if (!first.isEmpty() && isNumberText(first))
                cell = formatGeneral(sums[j]);
        }
        out << cell;
    }
    return out;
}

QString rowDetails(const QStringList& headers, const QStringList& cells)
{
    QString text;
    for (int i = 1; i < cells.size(); ++i)
        text += u'\n' + headers.value(i) + QStringLiteral(" :  ") + cells[i];
    return text;
}

} // namespace tv
