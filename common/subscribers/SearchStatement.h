#pragma once
// A subscriber search turned into one statement: its text, with a "?" for every value the clerk
// typed or picked, and those values in order.

#include <QString>
#include <QVariantList>

namespace tv {

struct SearchStatement {
    QString sql;
    QVariantList binds;
};

} // namespace tv
