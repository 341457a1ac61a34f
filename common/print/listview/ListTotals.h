#pragma once
// Texts the list viewer makes from the cells it shows: the subtotal row and the row details.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tv {

// The whole text is a number: blanks around, a sign, digits with "," grouping, one ".", an
// exponent; empty text is no number. Its value, or nullopt.
std::optional<double> numberOfText(const QString& text);
inline bool isNumberText(const QString& text) { return numberOfText(text).has_value(); }

// The subtotal row for the rows shown (each row: the texts of its columns, left to right) under
// `columns` columns: "小计:" first; a column from the third on gets the sum of its number cells
// when the first row's cell there is a number; other cells stay empty.
QStringList subtotalRow(const QList<QStringList>& rows, int columns);

// The details of one row: for each column after the first, a line break, its header, " :  "
// and the cell.
QString rowDetails(const QStringList& headers, const QStringList& cells);

} // namespace tv
