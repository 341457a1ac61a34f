// Delimited text: a header line with the field names, fields separated by commas, texts and names
// between double quotes (inner quotes doubled), lines ended with CR LF. UTF-8 with a byte-order mark,
// so both the desktop's own programs and office programs elsewhere read the Chinese texts.

#include "TableWriter.h"

#include "Money.h"
#include "OutState.h"
#include "TextNum.h"

#include <QFile>

namespace tv::mirrel {

// Expects the QVariant to hold the C++ type that belongs to the field type, as listed at Row.
// Quoting is left to the caller.
QString plainText(const QVariant& v, qint16 type)
{
    switch (type) {
    case FieldType::YesNo: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Integer:
    case FieldType::Long: return QString::number(v.toInt());
    case FieldType::Currency: return v.value<tv::Money>().toGeneralString();
    // Seven significant digits hide the widening to double: 0.1f gives "0.1", not 0.10000000149.
    case FieldType::Single: return QString::number(double(v.toFloat()), 'g', 7);
    case FieldType::Double: return tv::formatGeneral(v.toDouble());
    case FieldType::Date: {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as "no time given": 2003-05-01 00:00 is written as 2003-05-01, while
        // half past eight gives 2003-05-01 08:30:00.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default: return v.toString();
    }
}

namespace {

// Inner quotes are doubled before the outer pair is added; the other order would double the outer
// pair as well. So a"b becomes "a""b".
QString quoted(const QString& s)
{
    QString t = s;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

class TextWriter : public TableWriter {
public:
    int maxNameLength() const override { return 64; }
    int maxTextLength() const override { return 255; }
    // Counts characters rather than bytes, unlike the writers of GBK formats.
    int measure(const QString& s) const override { return charCount(s); }

    // The whole text is built in memory before the file is opened, so an exception while
    // converting leaves the existing file as it was.
    void write(const QString& path, const QString&, const QVector<FieldDef>& fields,
               const QVector<Row>& rows) override
    {
        QString out;
        QStringList header;
        for (const FieldDef& f : fields)
            header << quoted(f.name);
        out += header.join(u',') + QStringLiteral("\r\n");
        for (const Row& r : rows) {
            QStringList cells;
            for (int i = 0; i < fields.size(); ++i) {
                const qint16 t = fields.at(i).type;
                const QString s = plainText(r.at(i), t);
                // Numbers and yes/no values stay bare so that readers can take them as values. An
                // empty text still becomes a pair of quotes.
                cells << (t == FieldType::Text || t == FieldType::Date ? quoted(s) : s);
            }
            out += cells.join(u',') + QStringLiteral("\r\n");
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw WriteError(QStringLiteral("不能写文件 %1: %2").arg(path, f.errorString()));
        // The mark is added as raw bytes, ahead of the encoded text.
        QByteArray bytes("\xEF\xBB\xBF");
        bytes += out.toUtf8();
        // Flushing here brings a failure to write the buffered data, such as a full disk, to light
        // while it can still be reported; the destructor would close the file silently.
        if (f.write(bytes) != bytes.size() || !f.flush())
            throw WriteError(QStringLiteral("不能写文件 %1: %2").arg(path, f.errorString()));
    }
};

} // namespace

std::unique_ptr<TableWriter> makeTextWriter() { return std::make_unique<TextWriter>(); }

} // namespace tv::mirrel
