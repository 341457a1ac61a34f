/*
 * Copies one table of an old Jet or SQLite data file into the program's own tables. openOldTable
 * tells the format by the file's first bytes and returns a row source; importOldTable then pulls
 * rows from it, converts the cells through Row and inserts one new row for each old one. A value
 * that can't be converted, or a failed insert, ends the import with an exception naming the row.
 * The messages tell the user that everything was undone, and no transaction is handled here, so
 * the caller must hold one around importOldTable and roll it back on an exception.
 */
#include "OldDataImport.h"

#include "AppError.h"
#include "Db.h"
#include "Money.h"
#include "TextNum.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <optional>
#include <vector>

#include <mdbtools.h>

namespace tv::kalmor {

namespace {

// Treats an absent column, a NULL and an empty string alike. A string of blanks does not count as
// empty, so the date and integer converters refuse it.
bool isEmpty(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// One row of the old file being copied: its values converted strictly, each refusal naming the
// table, the row and the column.
class Row {
public:
    // Keeps only a reference to the source, which must outlive the row, and reads whatever row the
    // source stands on. After another src.next() the same object would show the new row under the
    // old number.
    Row(const OldRowSource& src, const QString& table, int number) : src_(src), table_(table), number_(number) {}

    QVariant raw(const char* column) const { return src_.value(QString::fromLatin1(column)); }
    bool empty(const char* column) const { return isEmpty(raw(column)); }

    QString text(const char* column) const {
        const QVariant v = raw(column);
        return isEmpty(v) ? QString() : v.toString();
    }

    // A date, or a date with its time: "yyyy-MM-dd" with an optional "HH:mm[:ss]" after a blank
    // or "T" (the form both readers give). Anything else is refused, not dropped.
    QDateTime dateTime(const char* column) const {
        const QVariant v = raw(column);
        if (isEmpty(v))
            return {};
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        // Rebuilt from its date and clock time, which drops any time zone the value carried and
        // leaves the hour as written.
        if (v.typeId() == QMetaType::QDateTime)
            return QDateTime(v.toDateTime().date(), v.toDateTime().time());
        const QString s = v.toString().trimmed();
        static const QRegularExpression re(
            QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?$"));
        const auto m = re.match(s);
        if (m.hasMatch()) {
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            // Seconds may be missing: "2019-03-05 14:30" leaves group 6 empty, toInt gives 0 and
            // the time is 14:30:00. A fraction of a second is matched but dropped.
            const QTime t = m.captured(4).isEmpty()
                                ? QTime(0, 0)
                                : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
            // The pattern checks only the digits, so 2019-02-30 gets this far; QDate finds it
            // invalid and it is refused below.
            if (d.isValid() && t.isValid())
                return QDateTime(d, t);
        }
        refuse(column, v, QStringLiteral("日期"));
    }
    QDate date(const char* column) const { return dateTime(column).date(); }

    QVariant integer(const char* column) const {
        const QVariant v = raw(column);
        if (isEmpty(v))
            return {};
        const QString s = v.toString().trimmed();
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (ok)
            return n;
        // A second try for whole numbers written as decimals: "2.0" becomes 2, while "2.5" fails
        // the floor test and is refused. The limit of 9.0e15 lies under 2^53 (about 9.007e15), up
        // to which a double holds every whole number exactly.
        const double d = s.toDouble(&ok);
        if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qlonglong(d);
        refuse(column, v, QStringLiteral("整数"));
    }

    std::optional<Money> money(const char* column) const {
        const QVariant v = raw(column);
        // An empty cell stays apart from a zero amount, so that it can be stored as NULL.
        if (isEmpty(v))
            return std::nullopt;
        const QString s = v.toString().trimmed();
        if (auto m = Money::parse(s))
            return m;
        // Text that Money::parse turns down is tried again as a double. Money::fromDouble may
        // still give nothing, and then the cell is refused.
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            if (auto m = Money::fromDouble(d))
                return m;
        refuse(column, v, QStringLiteral("金额"));
    }

    // The old file's yes/no column: true when it holds something other than zero.
    bool flag(const char* column) const {
        const QVariant v = raw(column);
        if (isEmpty(v))
            return false;
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        const QString t = v.toString().trimmed();
        if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
        // Numbers cover files that hold the column as 0 and 1 or, as Access does, as 0 and -1.
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d != 0;
        refuse(column, v, QStringLiteral("是/否值"));
    }

    // Being noreturn, it lets the converters end in a call to it with no return value after it.
    // The last three texts go in through one arg call, so a % in the old value is not taken for a
    // placeholder.
    [[noreturn]] void refuse(const char* column, const QVariant& v, const QString& kind) const {
        throw AppError(ErrNo::Conversion,
                       QStringLiteral("表“%1”第%2行的列“%3”的值“%4”不是%5，不能导入。导入的资料已全部撤销。")
                           .arg(table_)
                           .arg(number_)
                           .arg(QString::fromLatin1(column), v.toString(), kind));
    }
    // Adds the table and the row to a database error but keeps its number, so a caller can still
    // tell the kinds of error apart.
    [[noreturn]] void failed(const AppError& e) const {
        throw AppError(e.number(), QStringLiteral("表“%1”第%2行不能导入：%3。导入的资料已全部撤销。")
                                       .arg(table_)
                                       .arg(number_)
                                       .arg(e.description()));
    }

private:
    const OldRowSource& src_;
    QString table_;
    int number_;
};

// The orNull overloads turn an invalid date or an absent amount into an invalid QVariant, which
// stands for NULL, instead of passing on a made-up date or a zero.
QVariant orNull(const Db& db, const QDate& d) {
    return d.isValid() ? db.bindDate(d) : QVariant();
}
QVariant orNull(const Db& db, const QDateTime& dt) {
    return dt.isValid() ? db.bindDateTime(dt) : QVariant();
}
QVariant orNull(const std::optional<Money>& m) {
    return m ? Db::bindMoney(*m) : QVariant();
}

// Writes one ? for each column, so columns a and b give two marks, and the values must be bound in
// the order of this list.
QString insertSql(const QString& table, const QStringList& columns) {
    QStringList names, marks;
    for (const QString& c : columns) {
        names << qid(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(qid(table), names.join(u", "), marks.join(u", "));
}

// An SQLite file with the old tables.
class SqliteSource : public OldRowSource {
public:
    SqliteSource(const QString& path, const QString& table) : db_(Db::openLocal(path)) {
        // Checked before the query, so that a missing table gets a message of its own.
        if (!db_->tableExists(table))
            throw AppError(ErrNo::Generic, QStringLiteral("数据文件“%1”中没有表“%2”。").arg(path, table));
        q_ = db_->exec(QStringLiteral("SELECT * FROM %1").arg(qid(table)));
        rec_ = q_.record();
    }
    bool next() override { return q_.next(); }
    QVariant value(const QString& column) const override {
        const int i = rec_.indexOf(column);
        return i < 0 ? QVariant() : q_.value(i);
    }

private:
    // Declared before the query and therefore destroyed after it; a query must not outlive its
    // connection.
    std::unique_ptr<Db> db_;
    QSqlQuery q_;
    QSqlRecord rec_;
};

// A Jet file, read through mdbtools. Every value comes as text; dates in the form the rows
// above take.
class JetSource : public OldRowSource {
public:
    // A destructor does not run when its constructor throws, so each failure after a successful
    // mdb_open calls close() before throwing.
    JetSource(const QString& path, const QString& table) {
        const QByteArray native = QFile::encodeName(path);
        mdb_ = mdb_open(native.constData(), MDB_NOFLAGS);
        if (!mdb_)
            throw AppError(ErrNo::Generic, QStringLiteral("不能读取旧系统数据文件“%1”。").arg(path));
        // Has to agree with the pattern in Row::dateTime; a date in another form would be refused
        // there and stop the import.
        mdb_set_date_fmt(mdb_, "%Y-%m-%d %H:%M:%S");
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            close();
            throw AppError(ErrNo::Generic,
                           QStringLiteral("旧系统数据文件“%1”已损坏，读不出它的表。").arg(path));
        }
        QByteArray name = table.toUtf8();
        table_ = mdb_read_table_by_name(mdb_, name.data(), MDB_TABLE);
        if (!table_) {
            close();
            throw AppError(ErrNo::Generic, QStringLiteral("旧系统数据文件“%1”中没有表“%2”。").arg(path, table));
        }
        mdb_read_columns(table_);
        mdb_rewind_table(table_);
        const int n = int(table_->num_cols);
        // Both vectors get their full size before the binding, because mdbtools keeps the
        // addresses handed to mdb_bind_column and writes each fetched row there. Resizing them
        // later could leave it writing to freed memory.
        buffers_.resize(size_t(n));
        lengths_.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, guint(i)));
            index_.insert(QString::fromUtf8(col->name), i);
            buffers_[size_t(i)] = QByteArray(MDB_BIND_SIZE, '\0');
            // mdbtools numbers bound columns from 1, while the vectors and index_ count from 0.
            mdb_bind_column(table_, i + 1, buffers_[size_t(i)].data(), &lengths_[size_t(i)]);
        }
    }
    ~JetSource() override { close(); }
    // Each fetch overwrites the bound buffers, so a row's values must be taken before the next
    // call.
    bool next() override { return table_ && mdb_fetch_row(table_); }
    QVariant value(const QString& column) const override {
        const auto it = index_.find(column);
        if (it == index_.end())
            return {};
        const size_t i = size_t(*it);
        // A length of zero or less gives a null string, which isEmpty counts as empty.
        if (lengths_[i] <= 0)
            return QVariant(QMetaType::fromType<QString>());
        // qstrnlen stops at the first zero byte or at the end of the buffer, so a value without a
        // terminator does not lead to reading past it.
        return QString::fromUtf8(buffers_[i].constData(), qstrnlen(buffers_[i].constData(), MDB_BIND_SIZE));
    }

private:
    // Frees the table before the handle it belongs to, and clears both pointers so that a second
    // call does nothing.
    void close() {
        if (table_)
            mdb_free_tabledef(table_);
        table_ = nullptr;
        if (mdb_)
            mdb_close(mdb_);
        mdb_ = nullptr;
    }
    MdbHandle* mdb_ = nullptr;
    MdbTableDef* table_ = nullptr;
    std::vector<QByteArray> buffers_;
    std::vector<int> lengths_;
    QHash<QString, int> index_;
};

} // namespace

QString oldTableName(OldTable t) {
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

bool isJetFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The 15 characters of the format name start at byte 4. A file shorter than 20 bytes, or one
    // that can't be opened, counts as not being Jet.
    const QByteArray head = f.read(20);
    return head.size() == 20 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

std::unique_ptr<OldRowSource> openJetTable(const QString& path, const QString& table) {
    return std::make_unique<JetSource>(path, table);
}

std::unique_ptr<OldRowSource> openOldTable(const QString& path, OldTable table) {
    if (!QFileInfo::exists(path))
        throw AppError(ErrNo::Generic, QStringLiteral("找不到旧系统数据文件“%1”。").arg(path));
    if (isJetFile(path))
        return openJetTable(path, oldTableName(table));
    QFile f(path);
    // The length 16 is given so that the zero byte ending the SQLite header is compared too. A
    // file that can't be opened ends at the same error as one of an unknown kind.
    if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16))
        return std::make_unique<SqliteSource>(path, oldTableName(table));
    throw AppError(ErrNo::Generic,
                   QStringLiteral("“%1”不是旧系统的数据文件（Access 的 .mdb 文件）。").arg(path));
}

int importOldTable(OldRowSource& src, Db& dest, OldTable table) {
    // One statement serves all rows, with values bound by position. The column lists here and the
    // value lists in the loop must therefore keep the same length and order: 22 entries for YH, 17
    // for BT and 10 for SF.
    QString sql;
    switch (table) {
    case OldTable::YH:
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

    const QString name = oldTableName(table);
    int count = 0;
    while (src.next()) {
        const Row r(src, name, count + 1);
        QVariantList b;
        switch (table) {
        case OldTable::YH:
            // TH is turned round: a set flag stores 0 in 接通状态, and a clear or empty one stores 1,
            // the value subscriberFilter takes as connected. 滞纳金 is not read from the old row but
            // set to a zero amount.
            b = {r.text("BH"),
                 r.text("XM"),
                 r.text("QY"),
                 r.text("MPH"),
                 r.text("DZ"),
                 r.text("DH"),
                 r.text("SFZ"),
                 r.text("GZH"),
                 r.text("FDQ"),
                 r.text("LB"),
                 r.text("AZY"),
                 orNull(dest, r.date("KHRQ")),
                 r.integer("ZJS"),
                 r.integer("FJS"),
                 orNull(r.money("ZJCZF")),
                 orNull(r.money("FJCZF")),
                 orNull(r.money("ZJCLF")),
                 orNull(r.money("FJCLF")),
                 orNull(dest, r.date("JZRQ")),
                 r.flag("TH") ? 0 : 1,
                 r.text("BZ"),
                 Db::bindMoney(Money())};
            break;
        case OldTable::BT: {
            // BTZJS, HFRQ and HFZJS have no columns of their own in the insert, so the note
            // carries them: BTZJS 2 with an empty HFRQ gives "报停主机数:2" and nothing more. HFRQ goes
            // in as text and is not checked as a date.
            QString note = QStringLiteral("报停主机数:") + r.text("BTZJS");
            if (!r.empty("HFRQ"))
                note += QStringLiteral("恢得日期") + r.text("HFRQ") + QStringLiteral("恢复主机数") +
                        r.text("HFZJS");
            // An ID of 15 becomes the order number BT15. The eleven empty strings fill the columns
            // from 名称 to 新电话 and keep the times and the note in their positions.
            b = {QStringLiteral("BT") + r.text("ID"),
                 r.text("BH"),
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
                 orNull(dest, r.dateTime("RQ")),
                 orNull(dest, r.dateTime("BTRQ")),
                 note};
            break;
        }
        case OldTable::SF: {
            // Empty amounts count as 0 in the sum.
            const std::optional<Money> a = r.money("WXFA"), bfee = r.money("WXFB"), late = r.money("ZNJ"),
                                       card = r.money("HKF");
            const QDate from = r.date("KSRQ"), to = r.date("JZRQ");
            // HKF has no column of its own, so it shows only in the total and the note: 100 + 20 +
            // an empty ZNJ + 5 stores 125 as 合计, NULL as 滞纳金 and "含换卡费:5" as the note.
            const Money sum = a.value_or(Money()) + bfee.value_or(Money()) + late.value_or(Money()) +
                              card.value_or(Money());
            // The period is kept by month: 2019-01-01 and 2019-12-31 give "2019.01-2019.12". A
            // missing date leaves its side empty, as in "-2019.12".
            b = {QStringLiteral("SF") + r.text("SJH"),
                 r.text("BH"),
                 orNull(dest, r.date("RQ")),
                 from.toString(QStringLiteral("yyyy.MM")) + QStringLiteral("-") +
                     to.toString(QStringLiteral("yyyy.MM")),
                 orNull(a),
                 orNull(bfee),
                 orNull(late),
                 Db::bindMoney(sum),
                 r.text("SKY"),
                 card.value_or(Money()) == Money() ? QString() : QStringLiteral("含换卡费:") + r.text("HKF")};
            break;
        }
        }
        // Only the insert stands inside the try, since conversion errors already name their row
        // and would otherwise be wrapped twice.
        try {
            dest.execute(sql, b);
        } catch (const AppError& e) {
            r.failed(e);
        }
        ++count;
    }
    return count;
}

// The wording reports rows as imported and still asks for confirmation, so it fits after
// importOldTable has returned its count and before the caller commits.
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

} // namespace tv::kalmor
