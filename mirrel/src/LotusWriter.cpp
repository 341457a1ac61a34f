// Lotus 1-2-3 worksheet (.wk1): a stream of records (type, length, data; little-endian) starting
// with BOF 0x0406 and ending with EOF. The field names are labels in the first row; texts are
// left-aligned labels in GBK, numbers IEEE doubles, dates day numbers shown in a date format.

#include "TableWriter.h"

#include "Money.h"
#include "OutState.h"

#include <QDate>
#include <QFile>
#include <QtEndian>

namespace tv::mirrel {

namespace {

constexpr quint16 kBof = 0x0000;
constexpr quint16 kEof = 0x0001;
constexpr quint16 kRange = 0x0006;
constexpr quint16 kNumber = 0x000E;
constexpr quint16 kLabel = 0x000F;
// Cell format byte: unprotected, "special" formats.
constexpr char kGeneral = 0x71;
constexpr char kDateFormat = 0x79;   // long international date
constexpr char kLabelFormat = 0x75;  // text

class LotusWriter : public TableWriter {
public:
    int maxNameLength() const override { return 239; }
    int maxTextLength() const override { return 239; }
    int measure(const QString& s) const override { return gbkBytes(s); }

    void write(const QString& path, const QString&, const QVector<FieldDef>& fields,
               const QVector<Row>& rows) override
    {
        if (fields.size() > 256 || rows.size() + 1 > 8192)
            throw WriteError(QStringLiteral("工作表最多 256 列、8192 行。"));
        out_.clear();
        QByteArray bof(2, '\0');
        qToLittleEndian<quint16>(0x0406, bof.data());
        record(kBof, bof);
        QByteArray range(8, '\0');
        qToLittleEndian<quint16>(quint16(fields.size() - 1), range.data() + 4);
        qToLittleEndian<quint16>(quint16(rows.size()), range.data() + 6);
        record(kRange, range);
        for (int c = 0; c < fields.size(); ++c)
            label(c, 0, fields.at(c).name);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant& v = rows.at(r).at(c);
                switch (fields.at(c).type) {
                case FieldType::YesNo: number(c, r + 1, v.toBool() ? 1 : 0, kGeneral); break;
                case FieldType::Integer:
                case FieldType::Long: number(c, r + 1, v.toInt(), kGeneral); break;
                case FieldType::Currency: number(c, r + 1, v.value<tv::Money>().toDouble(), kGeneral); break;
                case FieldType::Single:
                    number(c, r + 1, QString::number(double(v.toFloat()), 'g', 7).toDouble(), kGeneral);
                    break;
                case FieldType::Double: number(c, r + 1, v.toDouble(), kGeneral); break;
                case FieldType::Date: {
                    // Day 1 is 1 January 1900, and the worksheet counts 29 February 1900.
                    const QDateTime dt = v.toDateTime();
                    double serial = double(QDate(1899, 12, 30).daysTo(dt.date()));
                    serial += dt.time().msecsSinceStartOfDay() / 86400000.0;
                    number(c, r + 1, serial, kDateFormat);
                    break;
                }
                default:
                    if (!v.toString().isEmpty())
                        label(c, r + 1, v.toString());
                }
            }
        }
        record(kEof, QByteArray());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out_) != out_.size() || !f.flush())
            throw WriteError(QStringLiteral("不能写文件 %1: %2").arg(path, f.errorString()));
    }

private:
    void record(quint16 type, const QByteArray& data)
    {
        char h[4];
        qToLittleEndian<quint16>(type, h);
        qToLittleEndian<quint16>(quint16(data.size()), h + 2);
        out_.append(h, 4);
        out_ += data;
    }

    static QByteArray cellHead(char format, int col, int row)
    {
        QByteArray d(5, '\0');
        d[0] = format;
        qToLittleEndian<quint16>(quint16(col), d.data() + 1);
        qToLittleEndian<quint16>(quint16(row), d.data() + 3);
        return d;
    }

    void label(int col, int row, const QString& text)
    {
        QByteArray d = cellHead(kLabelFormat, col, row);
        d += '\'';
        d += toGbk(text);
        d += '\0';
        record(kLabel, d);
    }

    void number(int col, int row, double value, char format)
    {
        QByteArray d = cellHead(format, col, row);
        char v[8];
        qToLittleEndian<double>(value, v);
        d.append(v, 8);
        record(kNumber, d);
    }

    QByteArray out_;
};

} // namespace

std::unique_ptr<TableWriter> makeLotusWriter() { return std::make_unique<LotusWriter>(); }

} // namespace tv::mirrel
