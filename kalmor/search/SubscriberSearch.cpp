#include "SubscriberSearch.h"

#include "AppError.h"
#include "ContainsSearch.h"

#include <QStringList>

namespace tv::kalmor {

namespace {

const QString kUsers = QStringLiteral("用户资料");

class Where {
public:
    Where(Db& db, QString qualifier) : db_(db), qualifier_(std::move(qualifier)) {}

    QString col(const QString& name) const {
        return qualifier_.isEmpty() ? qid(name) : qualifier_ + QLatin1Char('.') + qid(name);
    }
    // A contains-criterion on a column of 用户资料; case is ignored on both backends, as the
    // clerks' old database did, and a trigram index finds the rows where the column has one.
    void contains(const QString& column, const QString& text) {
        if (text.isEmpty())
            return;
        conds << containsCondition(db_, kUsers, qualifier_.isEmpty() ? qid(kUsers) : qualifier_, column, text, binds);
    }
    void equals(const QString& column, const QString& text) {
        if (text.isEmpty())
            return;
        conds << equalsCondition(col(column), column, text, binds);
    }
    void equalsNumber(const QString& column, const QString& text) {
        if (text.isEmpty())
            return;
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw AppError(ErrNo::Conversion, QStringLiteral("数据类型转换错误。"));
        conds << col(column) + QStringLiteral(" = ?");
        binds << n;
    }
    // `column` of `table` between two dates, both included (a date left empty matches nothing,
    // as the comparison with Null does); a span over nearly every stored date leaves the index to
    // the other criteria.
    void between(const QString& table, const QString& column, const QDate& from, const QDate& to) {
        conds << dateSpanCondition(db_, table, col(column), column, from, to, binds);
    }
    void raw(const QString& cond, const QVariant& bind) {
        conds << cond;
        binds << bind;
    }

    QStringList conds;
    QVariantList binds;

private:
    Db& db_;
    QString qualifier_;
};

void common(Where& w, const SearchCriteria& c) {
    w.contains(QStringLiteral("名称"), c.name);
    w.contains(QStringLiteral("户号"), c.huHao);
    w.equals(QStringLiteral("用户类型"), c.jiBue);
    w.contains(QStringLiteral("有线牌号"), c.plate);
    w.equals(QStringLiteral("区域"), c.qiYi);
    w.contains(QStringLiteral("地址"), c.diZhi);
    w.contains(QStringLiteral("电话"), c.dianHua);
    w.equals(QStringLiteral("安装人员"), c.anZhuang);
}

// Sorted by address; rows without one come first on both backends. Rows of one address follow
// `tieBreak`, so the order is whole and a result read by pages neither repeats nor skips a row.
QString orderByAddress(const QString& column, const QString& tieBreak) {
    return QStringLiteral(" ORDER BY CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1, %2").arg(column, tieBreak);
}

} // namespace

QString containsPattern(const QString& text) {
    return likeContainsPattern(text);
}

SearchStatement buildSearch(const SearchCriteria& c, Db& db) {
    SearchStatement s;
    if (c.mode == SearchMode::YiShouFei) {
        const QString u = qid(kUsers);
        const QString f = qid(QStringLiteral("收费资料"));
        Where w(db, u);
        {
            Where charges(db, f);
            charges.between(QStringLiteral("收费资料"), QStringLiteral("续费日期"), c.yiShou1, c.yiShou2);
            w.conds << charges.conds;
            w.binds << charges.binds;
        }
        common(w, c);
        auto pick = [&](const QString& table, const QString& col, const QString& as) {
            return table + QLatin1Char('.') + qid(col) + QStringLiteral(" AS ") + qid(as);
        };
        const QStringList cols = {
            pick(u, QStringLiteral("户号"), QStringLiteral("户号")),
            pick(u, QStringLiteral("有线牌号"), QStringLiteral("有线牌号")),
            pick(u, QStringLiteral("名称"), QStringLiteral("名称")),
            pick(u, QStringLiteral("电话"), QStringLiteral("电话")),
            pick(u, QStringLiteral("地址"), QStringLiteral("地址")),
            pick(u, QStringLiteral("接通状态"), QStringLiteral("是否接通")),
            pick(f, QStringLiteral("续费日期"), QStringLiteral("续费日期")),
            pick(u, QStringLiteral("终止日期"), QStringLiteral("终止日期")),
            pick(u, QStringLiteral("备注"), QStringLiteral("备注")),
        };
        s.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + u +
                QStringLiteral(" INNER JOIN ") + f + QStringLiteral(" ON ") + u + QLatin1Char('.') +
                qid(QStringLiteral("户号")) + QStringLiteral(" = ") + f + QLatin1Char('.') +
                qid(QStringLiteral("户号")) + QStringLiteral(" WHERE ") +
                w.conds.join(QStringLiteral(" AND ")) +
                orderByAddress(u + QLatin1Char('.') + qid(QStringLiteral("地址")),
                               u + QLatin1Char('.') + qid(QStringLiteral("户号")) + QStringLiteral(", ") + f +
                                   QLatin1Char('.') + qid(QStringLiteral("收费编号")));
        s.binds = w.binds;
        return s;
    }

    Where w(db, {});
    // The clerk's criteria first: SQLite tests the conditions of a scanned row in this order,
    // and the first that fails ends the test.
    common(w, c);
    w.raw(qid(QStringLiteral("户号")) + QStringLiteral(" <> ?"), QStringLiteral("-0"));
    if (c.mode == SearchMode::ZiLiao) {
        w.between(kUsers, QStringLiteral("报装日期"), c.timeStart, c.timeEnd);
        if (!c.calc.isEmpty())
            w.raw(qid(QStringLiteral("接通状态")) + QStringLiteral(" = ?"),
                  c.calc == QStringLiteral("接通中") ? 1 : 0);
        w.contains(QStringLiteral("光机号"), c.guangJi);
        w.equalsNumber(QStringLiteral("主机数"), c.zhuJi);
        w.equalsNumber(QStringLiteral("分机数"), c.fenJi);
    } else {
        w.between(kUsers, QStringLiteral("终止日期"), c.end1, c.end2);
    }
    s.sql = QStringLiteral("SELECT * FROM ") + qid(kUsers) + QStringLiteral(" WHERE ") +
            w.conds.join(QStringLiteral(" AND ")) + orderByAddress(qid(QStringLiteral("地址")), qid(QStringLiteral("户号")));
    s.binds = w.binds;
    return s;
}

SearchStatement workOrdersOf(const QString& huHao) {
    return {QStringLiteral("SELECT * FROM ") + qid(QStringLiteral("工程申请")) + QStringLiteral(" WHERE ") +
                qid(QStringLiteral("户号")) + QStringLiteral(" = ?"),
            {huHao}};
}

} // namespace tv::kalmor
