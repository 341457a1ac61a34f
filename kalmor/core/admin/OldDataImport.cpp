/*
 * Copies one table of an old database into its counterpart here, row by row: YH into 用户资料, BT into
 * 工程申请, SF into 收费资料. importOldTable prepares one insert statement for the table, then builds each
 * row's values in the order of that statement's columns and counts the rows; importQuestion puts
 * the count into the question for the clerk. No transaction is begun or ended here, so keeping or
 * undoing the rows is up to the caller.
 */
#include "OldDataImport.h"

#include "Db.h"
#include "Money.h"
#include "TextNum.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tv::admin {

namespace {

// An invalid value is also what Qt returns for a column that does not exist, so a column absent
// from the old file counts as empty. Text made of blanks does not.
bool isEmpty(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// The old file's yes/no column: true when it holds something other than zero.
bool isTrue(const QVariant& v) {
    if (isEmpty(v))
        return false;
    const QString t = v.toString().trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any number other than zero is true, so -1 counts as well as 1.
    return val(t) != 0;
}

// Empty becomes NULL. The destination is passed in because it decides how a date is bound.
QVariant dateOf(const Db& db, const QVariant& v) {
    return isEmpty(v) ? QVariant() : db.bindDate(dateFromSql(v));
}

QVariant dateTimeOf(const Db& db, const QVariant& v) {
    return isEmpty(v) ? QVariant() : db.bindDateTime(dateTimeFromSql(v));
}

// Empty amounts count as 0 in the sum.
Money moneyOf(const QVariant& v) {
    return isEmpty(v) ? Money() : Money::fromSql(v);
}

// Unlike moneyOf, keeps an empty amount as NULL, so "not entered" stays different from 0.
QVariant moneyOrNull(const QVariant& v) {
    return isEmpty(v) ? QVariant() : Db::bindMoney(Money::fromSql(v));
}

QString textOf(const QVariant& v) {
    return isEmpty(v) ? QString() : v.toString();
}

// Writes one ? for each column, so the values must be bound in the same order. Columns a and b of
// table t give INSERT INTO "t" ("a", "b") VALUES (?, ?).
QString insertSql(const QString& table, const QStringList& columns) {
    QStringList names, marks;
    for (const QString& c : columns) {
        names << qid(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(qid(table), names.join(u", "), marks.join(u", "));
}

QString sourceTable(OldTable t) {
    switch (t) {
    case OldTable::YH:
        return QStringLiteral("YH");
    case OldTable::BT:
        return QStringLiteral("BT");
    case OldTable::SF:
        return QStringLiteral("SF");
    }
    return {};
}

} // namespace

int importOldTable(Db& source, Db& dest, OldTable table) {
    QSqlQuery src = source.exec(QStringLiteral("SELECT * FROM %1").arg(qid(sourceTable(table))));
    // Columns are looked up by name, so their order in the old file does not matter.
    const QSqlRecord rec = src.record();
    // Reads from the row src stands on, so it is of use only after src.next() has succeeded.
    auto col = [&](const char* name) { return src.value(rec.indexOf(QString::fromLatin1(name))); };

    QString sql;
    switch (table) {
    case OldTable::YH:
        // These 22 names and the 22 values built in the loop belong together by position; change
        // both or neither.
        sql = insertSql(
            QStringLiteral("用户资料"),
            {QStringLiteral("户号"),       QStringLiteral("名称"),       QStringLiteral("区域"),
             QStringLiteral("有线牌号"),   QStringLiteral("地址"),       QStringLiteral("电话"),
             QStringLiteral("身份证号"),   QStringLiteral("光机号"),     QStringLiteral("放大器号"),
             QStringLiteral("用户类型"),   QStringLiteral("安装人员"),   QStringLiteral("报装日期"),
             QStringLiteral("主机数"),     QStringLiteral("分机数"),     QStringLiteral("主机初装费"),
             QStringLiteral("分机初装费"), QStringLiteral("主机材料费"), QStringLiteral("分机材料费"),
             QStringLiteral("终止日期"),   QStringLiteral("接通状态"),   QStringLiteral("备注"),
             QStringLiteral("滞纳金")});
        break;
    case OldTable::BT:
        sql = insertSql(QStringLiteral("工程申请"),
                        {QStringLiteral("工单编号"), QStringLiteral("户号"), QStringLiteral("业务类型"),
                         QStringLiteral("名称"), QStringLiteral("用户类型"), QStringLiteral("地址"),
                         QStringLiteral("有线牌号"), QStringLiteral("电话"), QStringLiteral("联系人"),
                         QStringLiteral("新名称"), QStringLiteral("新区域"), QStringLiteral("新地址"),
                         QStringLiteral("新有线牌号"), QStringLiteral("新电话"), QStringLiteral("受理时间"),
                         QStringLiteral("预约时间"), QStringLiteral("备注")});
        break;
    case OldTable::SF:
        sql = insertSql(QStringLiteral("收费资料"),
                        {QStringLiteral("收费编号"), QStringLiteral("户号"), QStringLiteral("续费日期"),
                         QStringLiteral("维护费起止日期"), QStringLiteral("主机费"), QStringLiteral("分机费"),
                         QStringLiteral("滞纳金"), QStringLiteral("合计"), QStringLiteral("收费员"),
                         QStringLiteral("备注")});
        break;
    }

    int count = 0;
    while (src.next()) {
        QVariantList b;
        switch (table) {
        case OldTable::YH:
            // TH is turned round for 接通状态: true is stored as 0, false or empty as 1. The last
            // value sets 滞纳金 to zero, as nothing is read for it.
            b = {textOf(col("BH")),
                 textOf(col("XM")),
                 textOf(col("QY")),
                 textOf(col("MPH")),
                 textOf(col("DZ")),
                 textOf(col("DH")),
                 textOf(col("SFZ")),
                 textOf(col("GZH")),
                 textOf(col("FDQ")),
                 textOf(col("LB")),
                 textOf(col("AZY")),
                 dateOf(dest, col("KHRQ")),
                 isEmpty(col("ZJS")) ? QVariant() : QVariant(col("ZJS").toLongLong()),
                 isEmpty(col("FJS")) ? QVariant() : QVariant(col("FJS").toLongLong()),
                 moneyOrNull(col("ZJCZF")),
                 moneyOrNull(col("FJCZF")),
                 moneyOrNull(col("ZJCLF")),
                 moneyOrNull(col("FJCLF")),
                 dateOf(dest, col("JZRQ")),
                 isTrue(col("TH")) ? 0 : 1,
                 textOf(col("BZ")),
                 Db::bindMoney(Money())};
            break;
        case OldTable::BT: {
            // With BTZJS 2 and no HFRQ the note is "报停主机数:2"; the date and number of the
            // resumption are added only when HFRQ is filled.
            QString note = QStringLiteral("报停主机数:") + textOf(col("BTZJS"));
            if (!isEmpty(col("HFRQ")))
                note += QStringLiteral("恢得日期") + textOf(col("HFRQ")) + QStringLiteral("恢复主机数") +
                        textOf(col("HFZJS"));
            // The prefix turns ID 15 into BT15. The eleven empty strings fill 名称 to 新电话, for which
            // no old column is read.
            b = {QStringLiteral("BT") + textOf(col("ID")),
                 textOf(col("BH")),
                 QStringLiteral("报停"),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 QString(),
                 dateTimeOf(dest, col("RQ")),
                 dateTimeOf(dest, col("BTRQ")),
                 note};
            break;
        }
        case OldTable::SF: {
            // The card fee has no column of its own: it goes into the total and is named in the
            // note. Fees of 100, 20, 5 and 10 give 合计 135 and the note 含换卡费:10.
            const Money a = moneyOf(col("WXFA")), bfee = moneyOf(col("WXFB")), late = moneyOf(col("ZNJ")),
                        card = moneyOf(col("HKF"));
            // Gives a period such as 2003.01-2003.12; an invalid date formats to nothing, leaving
            // its side of the dash empty.
            const QDate from = dateFromSql(col("KSRQ")), to = dateFromSql(col("JZRQ"));
            b = {QStringLiteral("SF") + textOf(col("SJH")),
                 textOf(col("BH")),
                 dateOf(dest, col("RQ")),
                 from.toString(QStringLiteral("yyyy.MM")) + QStringLiteral("-") +
                     to.toString(QStringLiteral("yyyy.MM")),
                 moneyOrNull(col("WXFA")),
                 moneyOrNull(col("WXFB")),
                 moneyOrNull(col("ZNJ")),
                 Db::bindMoney(a + bfee + late + card),
                 textOf(col("SKY")),
                 card == Money() ? QString() : QStringLiteral("含换卡费:") + textOf(col("HKF"))};
            break;
        }
        }
        dest.execute(sql, b);
        // Counted after the insert, so the result is the number of rows written.
        ++count;
    }
    return count;
}

// The wording says the import is done and asks for confirmation, so it belongs after
// importOldTable, with the count that returned.
QString importQuestion(OldTable table, int count) {
    switch (table) {
    case OldTable::YH:
        return QStringLiteral("共完成导入用户") + QString::number(count) +
               QStringLiteral("户, 确认导入操作吗？");
    case OldTable::BT:
        return QStringLiteral("共完成导入业务报停资料") + QString::number(count) +
               QStringLiteral("户, 确认导入操作吗？");
    case OldTable::SF:
        return QStringLiteral("共完成导入收费资料") + QString::number(count) +
               QStringLiteral("笔, 确认导入操作吗？");
    }
    return {};
}

} // namespace tv::admin
