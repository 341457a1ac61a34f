// Statements: running them with bound values, the prepared-statement cache on a local file, and
// the values bound and read back in the form each backend stores.

#include "Db.h"

#include "AppError.h"
#include "TextNum.h"

#include <QSqlError>

namespace tv {

namespace {

// Statements kept prepared per local connection.
constexpr int kCachedStatements = 64;
// Facts kept per local connection, of each kind (see Db::fact).
constexpr int kKeptFacts = 256;
// The counters a kept fact holds under: the schema's, other connections' commits, this one's
// changed rows.
const QString kFileVersion = QStringLiteral(
    "SELECT schema_version, data_version, total_changes() FROM pragma_schema_version, pragma_data_version");

} // namespace

QString qid(const QString& identifier) {
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

Db::Db(Backend b, QString connectionName, QString location)
    : backend_(b), connectionName_(std::move(connectionName)), location_(std::move(location)),
      // The server's waits are for one row another desk is changing (a charge, a work order):
      // longer than a file's, still bounded, so no desk waits without end.
      busyTimeout_(b == Backend::PostgreSQL ? 30000 : 10000) {
    wait_.setTimeout(busyTimeout_);
}

Db::~Db() {
    close();
}

QSqlQuery Db::attempt(const QString& sql, const QVariantList& binds, QSqlError& error, bool reuse) {
    if (statementObserver_)
        statementObserver_(sql, binds);
    auto it = reuse ? statements_.find(sql) : statements_.end();
    // A kept statement still being read (a reader running its own statement again) is left to
    // that reader: this run gets a statement of its own.
    if (reuse && it != statements_.end() && it->isActive())
        reuse = false;
    if (reuse) {
        if (it == statements_.end()) {
            if (statements_.size() >= kCachedStatements)
                statements_.clear();
            QSqlQuery q(sqlDatabase());
            q.setForwardOnly(true);
            if (!q.prepare(sql)) {
                error = q.lastError();
                return q;
            }
            it = statements_.insert(sql, q);
        }
        QSqlQuery& q = *it;
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, bindable(binds[i]));
        if (!q.exec()) {
            error = q.lastError();
            q.finish(); // reset, so the kept statement holds no lock on the file
        }
        return q;
    }
    QSqlQuery q(sqlDatabase());
    // On SQLite a forward-only statement steps through the file as rows are read. On PostgreSQL
    // the whole result is fetched at once (like a client-side cursor): a forward-only query there
    // streams rows and loses them as soon as another statement runs on the connection.
    if (backend_ == Backend::SQLite)
        q.setForwardOnly(true);
    else
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (binds.isEmpty()) {
        if (!q.exec(sql))
            error = q.lastError();
        return q;
    }
    if (!q.prepare(sql)) {
        error = q.lastError();
        return q;
    }
    for (const QVariant& v : binds)
        q.addBindValue(bindable(v));
    if (!q.exec())
        error = q.lastError();
    return q;
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds) {
    return run(sql, binds, false);
}

void Db::read(const QString& sql, const QVariantList& binds, const std::function<void(QSqlQuery&)>& reader) {
    // A copy of the kept statement: emptying the cache while `reader` runs leaves it whole.
    QSqlQuery q = run(sql, binds, !binds.isEmpty());
    struct Finish {
        QSqlQuery& q;
        ~Finish() { q.finish(); }
    } finish{q};
    reader(q);
}

Db::FileCounters Db::fileCounters() {
    FileCounters c;
    quint32 changes = 0, schema = 0;
    if (readFileCounters(native_, changes, schema)) {
        c.schema = schema;
        c.changes = changes;
        return c;
    }
    c.byStatement = true;
    QSqlQuery q = run(kFileVersion, {}, true);
    if (q.next()) {
        c.schema = q.value(0).toLongLong();
        c.changes = q.value(1).toLongLong();
        c.own = q.value(2).toLongLong();
    }
    q.finish();
    return c;
}

QVariant Db::fact(FactKind kind, const QString& key, const std::function<QVariant()>& find) {
    if (backend_ != Backend::SQLite || txDepth_ > 0)
        return find();
    const FileCounters now = fileCounters();
    if (now.byStatement != factCounters_.byStatement || now.schema != factCounters_.schema) {
        schemaFacts_.clear();
        rowFacts_.clear();
    } else if (!(now == factCounters_)) {
        rowFacts_.clear();
    }
    factCounters_ = now;
    QHash<QString, QVariant>& facts = kind == FactKind::Schema ? schemaFacts_ : rowFacts_;
    const auto known = facts.constFind(key);
    if (known != facts.cend())
        return *known;
    const QVariant found = find();
    if (facts.size() >= kKeptFacts)
        facts.clear();
    facts.insert(key, found);
    return found;
}

void Db::freeFailedStatements() {
    failedInTransaction_.clear();
}

QVariant Db::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = run(sql, binds, !binds.isEmpty());
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

int Db::execute(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = run(sql, binds, !binds.isEmpty());
    int n = q.numRowsAffected();
    q.finish();
    return n;
}

void Db::execScript(const QString& script) {
    QString statement;
    const QStringList lines = script.split(u'\n');
    for (const QString& rawLine : lines) {
        QString line = rawLine;
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            QString s = statement.trimmed();
            s.chop(1);
            if (!s.trimmed().isEmpty())
                execute(s);
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        execute(statement.trimmed());
}

QVariant Db::bindable(const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return bindDate(v.toDate());
    case QMetaType::QDateTime:
        return bindDateTime(v.toDateTime());
    case QMetaType::Bool:
        return bindBool(v.toBool());
    default:
        if (v.typeId() == qMetaTypeId<Money>())
            return v.value<Money>().toSql();
        return v;
    }
}

QVariant Db::bindDate(const QDate& d) const {
    if (!d.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return isoDate(d);
}

QVariant Db::bindDateTime(const QDateTime& dt) const {
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return isoDateTime(dt);
}

QVariant Db::bindBool(bool b) const {
    if (backend_ == Backend::SQLite)
        return QVariant(b ? 1 : 0);
    return QVariant(b);
}

QDate Db::readDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return readDateTime(v).date();
    return dateFromSql(v);
}

QDateTime Db::readDateTime(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime) {
        QDateTime dt = v.toDateTime();
        // The PostgreSQL driver hands a timestamp without zone back marked as UTC; what was stored
        // is the workstation's wall-clock time, so keep date and time as they are.
        if (dt.timeSpec() != Qt::LocalTime)
            return QDateTime(dt.date(), dt.time());
        return dt;
    }
    return dateTimeFromSql(v);
}

bool Db::readBool(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"t" || s == u"yes")
            return true;
        bool ok = false;
        double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    default:
        return v.toDouble() != 0;
    }
}

Money Db::readMoney(const QVariant& v) {
    return Money::fromSql(v);
}

QString Db::beginStatement() const {
    return backend_ == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

} // namespace tv
