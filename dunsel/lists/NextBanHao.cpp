/*
 * Scans every stored cable number through a digit parser and keeps the running maximum in the
 * caller's variable, so each call reads the whole table.
 */
#include "NextBanHao.h"

#include "AppError.h"
#include "Db.h"

#include <QSqlQuery>
#include <limits>

namespace tv::dunsel {

qint64 banHaoNumber(const QString& cableNumber)
{
    // An empty or one-character number leaves nothing here and yields 0.
    const QString rest = cableNumber.mid(1);
    int i = 0;
    while (i < rest.size() && (rest.at(i) == u' ' || rest.at(i) == u'\t'))
        ++i;
    qint64 n = 0;
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    for (; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c < u'0' || c > u'9')
            break;
        const int d = c.unicode() - u'0';
        // Tested before multiplying, as signed overflow is undefined: with n at
        // 922337203685477580, digit 7 still passes and 8 throws.
        if (n > (max - d) / 10)
            throw AppError(6, QStringLiteral("溢出"));
        n = n * 10 + d;
    }
    return n;
}

bool FindNextBanHao(Db& db, qint64& sngNextBanHao)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + qid(QStringLiteral("有线编号")) + QStringLiteral(" FROM ") +
                          qid(QStringLiteral("用户资料")));
    while (q.next()) {
        const qint64 n = banHaoNumber(q.value(0).toString());
        if (n > sngNextBanHao)
            sngNextBanHao = n;
    }
    // The largest 64-bit value parses without error, so adding 1 must be refused here.
    if (sngNextBanHao == std::numeric_limits<qint64>::max())
        throw AppError(6, QStringLiteral("溢出"));
    ++sngNextBanHao;
    return true;
}

} // namespace tv::dunsel
