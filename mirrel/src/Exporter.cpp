/*
 * Turns the gathered names and cell texts into a table file. exportTable checks the request, fits
 * the names, settles each field's type and length, and then writes twice: first the bare table,
 * then, once SetVal has converted the cells, the table with its rows. Writers report trouble as
 * WriteError, which is turned into AppError here, so that a caller can pass it to failureText for
 * wording.
 */
#include "Exporter.h"

#include "AppError.h"
#include "Formats.h"
#include "Money.h"
#include "TableWriter.h"
#include "TextNum.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace tv::mirrel {

namespace {

AppError typeMismatch() { return AppError(ExportErr::TypeMismatch, QStringLiteral("类型不匹配")); }
AppError overflow() { return AppError(ExportErr::Overflow, QStringLiteral("溢出")); }

// Dates as clerks and the system's lists write them: year first with "-", "/" or "." (or 年月日),
// optionally followed by a time.
std::optional<QDateTime> parseDateTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?(?:[\sT]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern only limits the digit counts; QDate rejects dates that do not exist, such as
    // 2001-02-30.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    QTime t(0, 0);
    if (!m.captured(4).isEmpty()) {
        // The seconds are optional: "2000/1/5 8:30" gives 2000-01-05 08:30:00.
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!t.isValid())
            return std::nullopt;
    }
    return QDateTime(d, t);
}

std::unique_ptr<TableWriter> writerFor(const Format& f)
{
    switch (f.writer) {
    case WriterKind::Text: return makeTextWriter();
    case WriterKind::Excel: return makeExcelWriter();
    case WriterKind::Dbf: return makeDbfWriter(f.version);
    case WriterKind::Paradox: return makeParadoxWriter(f.version);
    case WriterKind::Lotus: return makeLotusWriter(f.version);
    }
    return makeTextWriter();
}

bool knownType(qint16 t)
{
    switch (t) {
    case FieldType::YesNo: case FieldType::Integer: case FieldType::Long: case FieldType::Currency:
    case FieldType::Single: case FieldType::Double: case FieldType::Date: case FieldType::Text: return true;
    default: return false;
    }
}

} // namespace

QVariant SetVal(qint16 type, const QString& text)
{
    switch (type) {
    case FieldType::Integer: {
        bool ok = false;
        // Unlike the Long case, the whole text has to be a number: an empty cell or "12 pcs" is a
        // type mismatch.
        const double d = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok)
            throw typeMismatch();
        const double r = std::nearbyint(d); // halves to the even number
        // Checked after rounding: 32767.5 rounds to 32768 and overflows, while -32768.5 rounds to
        // -32768 and passes.
        if (r < -32768 || r > 32767)
            throw overflow();
        return int(r);
    }
    case FieldType::Long: {
        const double r = std::nearbyint(tv::val(text));
        // The range is tested while the value is still a double, because converting an
        // out-of-range double to int is undefined in C++.
        if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
            throw overflow();
        return int(r);
    }
    case FieldType::Currency: {
        const QString lead = tv::leadingNumber(text);
        if (lead.isEmpty())
            return QVariant::fromValue(tv::Money());
        // Parsing the text directly avoids a detour through double; that detour is taken only when
        // parse gives no value, and its failure counts as overflow.
        if (auto m = tv::Money::parse(lead))
            return QVariant::fromValue(*m);
        const auto m = tv::Money::fromDouble(tv::val(text));
        if (!m)
            throw overflow();
        return QVariant::fromValue(*m);
    }
    case FieldType::Single: {
        const double d = tv::val(text);
        if (std::fabs(d) > double(std::numeric_limits<float>::max()))
            throw overflow();
        return float(d);
    }
    case FieldType::Double: return tv::val(text);
    case FieldType::Date: {
        auto dt = parseDateTime(text);
        if (!dt)
            throw typeMismatch();
        return *dt;
    }
    case FieldType::YesNo: {
        const QString t = text.trimmed().toLower();
        // An empty cell counts as no. Numbers other than 0 mean yes, so "-1" and "0.5" are true,
        // and a word in neither list is a conversion error.
        if (t.isEmpty() || t == u"false" || t == u"no" || t == u"off" || t == u"否" || t == u"0")
            return false;
        if (t == u"true" || t == u"yes" || t == u"on" || t == u"是")
            return true;
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        if (ok)
            return d != 0;
        throw AppError(ExportErr::Conversion, QStringLiteral("数据类型转换错误"));
    }
    default: return text;
    }
}

QString targetPath(int formatIndex, const QString& chosenPath, QString* tableName)
{
    const Format& f = formats().at(formatIndex);
    const QFileInfo fi(chosenPath);
    const QString title = fi.fileName();
    const QString ext = fi.suffix().toLower();
    QString path = chosenPath;
    QString table = title;
    // With the text format, "a.csv" stays as it is and the table is "a"; with Excel, "a.xls"
    // becomes "a.xls.xlsx" and the table "a.xls". The name ".txt" leaves an empty table name,
    // which exportTable refuses.
    if (!fi.suffix().isEmpty() && f.extensions.contains(ext))
        table = title.left(title.size() - ext.size() - 1);
    else
        path += u'.' + f.extensions.first();
    if (tableName)
        *tableName = table;
    return path;
}

QString exportTable(const OutState& st, int formatIndex, const QString& chosenPath, bool noRows)
{
    // Must come first: targetPath and formats().at() take the index as valid.
    if (formatIndex < 0 || formatIndex >= formats().size())
        throw AppError(ExportErr::BadName, QStringLiteral("数据名称错误"));
    const Format& format = formats().at(formatIndex);
    auto writer = writerFor(format);

    QString table;
    const QString path = targetPath(formatIndex, chosenPath, &table);
    if (table.trimmed().isEmpty())
        throw AppError(ExportErr::BadName, QStringLiteral("数据名称错误"));
    if (writer->maxTableNameLength() > 0)
        table = fitNames({table}, writer->maxTableNameLength(), charCount).first();
    // Tested before the first write, which creates the file itself. The empty table left by a
    // failed conversion therefore makes a repeat under the same name end here.
    if (QFileInfo::exists(path))
        throw AppError(ExportErr::TableExists, QStringLiteral("表已存在"));

    const int n = int(st.OutColNames.size());
    if (n == 0)
        throw AppError(ExportErr::BadName, QStringLiteral("没有字段"));
    for (const QString& name : st.OutColNames)
        if (name.trimmed().isEmpty())
            throw AppError(ExportErr::BadName, QStringLiteral("数据名称错误"));
    const QStringList names = fitNames(st.OutColNames, writer->maxNameLength(),
                                       [&](const QString& s) { return writer->measure(s); });
    QVector<FieldDef> fields;
    for (int i = 0; i < n; ++i) {
        // The type and size lists may be shorter than the names; fields past their end become text
        // of length 100.
        qint16 type = i < st.OutFieldTypes.size() ? st.OutFieldTypes.at(i) : FieldType::Text;
        if (!knownType(type))
            type = FieldType::Text;
        int size = i < st.OutFieldSizes.size() ? st.OutFieldSizes.at(i) : 100;
        // A length of 0 (or one past the format's limit) gives the longest text the format holds.
        if (size <= 0 || size > writer->maxTextLength())
            size = writer->maxTextLength();
        fields << FieldDef{names.at(i), type, size};
    }

    try {
        writer->write(path, table, fields, {});
    } catch (const WriteError& e) {
        throw AppError(ErrNo::Generic, QString::fromStdString(e.what()));
    }
    if (noRows)
        return path;

    // The row count is rounded, halves to even, not cut off. With 3 fields, 7 cells give 2.33, so
    // 2 rows and the last cell is dropped; 8 cells give 2.67, so 3 rows, and the ninth read ends
    // in OutOfRange.
    const double quotient = double(st.OutCells.size()) / double(n);
    const double rowCount = std::nearbyint(quotient);
    if (rowCount > 32767)
        throw overflow();
    QVector<Row> rows;
    int pos = 0;
    for (int r = 0; r < int(rowCount); ++r) {
        Row row;
        for (int i = 0; i < n; ++i, ++pos) {
            if (pos >= st.OutCells.size())
                throw AppError(ExportErr::OutOfRange, QStringLiteral("下标越界"));
            const QString& cell = st.OutCells.at(pos);
            // Uses the writer's own measure, as the name fitting above does, because the field
            // size was capped by that writer's limit.
            if (fields.at(i).type == FieldType::Text && writer->measure(cell) > fields.at(i).size)
                throw AppError(ExportErr::FieldTooSmall, QStringLiteral("字段太小"));
            row << SetVal(fields.at(i).type, cell);
        }
        rows << row;
    }
    try {
        writer->write(path, table, fields, rows);
    } catch (const WriteError& e) {
        const QString what = QString::fromStdString(e.what());
        // The start of the message is all that tells this case from other write errors, so a
        // writer's wording and this prefix have to agree.
        if (what.startsWith(QStringLiteral("字段太小")))
            throw AppError(ExportErr::FieldTooSmall, what);
        throw AppError(ErrNo::Generic, what);
    }
    return path;
}

QString failureText(const AppError& e)
{
    switch (e.number()) {
    case ExportErr::TableExists: return QStringLiteral("表已存在!");
    case ExportErr::BadName: return QStringLiteral("数据名称错误!");
    case ExportErr::FieldTooSmall:
        return QStringLiteral("字段太小而不能接受试图添加的数据量。请试着插入或粘贴较少的数据,或改变字段长度。");
    case ExportErr::Conversion: return QStringLiteral("数据类型转换错误,请设置正确的数据类型!");
    // Overflow, type mismatch and the rest carry their own wording.
    default: return e.description();
    }
}

} // namespace tv::mirrel
