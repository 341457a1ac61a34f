// Lotus 1-2-3 worksheets: a stream of records (type, length, data; little-endian) from BOF to EOF.
// The field names are labels in the first row; texts are left-aligned labels in GBK.
// - .wk1 (Release 2): BOF 0x0406, a range record, numbers as IEEE doubles with a cell format byte
//   (dates shown in a date format).
// - .wk3 / .wk4 (Release 3 / 4): one BOF of 26 bytes carrying the file-format code and the active
//   range, column widths, and cells addressed by row, sheet and column; numbers are 10-byte
//   extended reals. These releases keep number formats apart from the cells, so dates are written
//   as day numbers alone.

#include "TableWriter.h"

#include "Money.h"
#include "OutState.h"

#include <QDate>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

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

// Day number of a date and time: day 1 is 1 January 1900, and the worksheet counts 29 February 1900.
double lotusSerial(const QDateTime& dt)
{
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// A double as the 80-bit extended real of the x87 (64-bit mantissa with its explicit leading bit,
// 15-bit exponent biased by 16383, sign), little-endian; built by hand so the file does not
// depend on the compiler's long double.
QByteArray extendedReal(double value)
{
    QByteArray out(10, '\0');
    quint16 signExp = std::signbit(value) ? 0x8000 : 0;
    quint64 mantissa = 0;
    if (std::isnan(value)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (value != 0) {
        int exp = 0;
        const double m = std::frexp(std::fabs(value), &exp); // |value| = m * 2^exp, 0.5 <= m < 1
        mantissa = quint64(std::ldexp(m, 64));               // exact: m has at most 53 bits
        signExp |= quint16(exp - 1 + 16383);
    }
    qToLittleEndian<quint64>(mantissa, out.data());
    qToLittleEndian<quint16>(signExp, out.data() + 8);
    return out;
}

// What every release shares: the limits, the record stream, the names in the first row, the
// cells by field type and the file. A release writes its own header and cell records.
class LotusWorksheet : public TableWriter {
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
        header(fields, rows);
        for (int c = 0; c < fields.size(); ++c)
            label(c, 0, fields.at(c).name);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant& v = rows.at(r).at(c);
                switch (fields.at(c).type) {
                case FieldType::YesNo: number(c, r + 1, v.toBool() ? 1 : 0, false); break;
                case FieldType::Integer:
                case FieldType::Long: number(c, r + 1, v.toInt(), false); break;
                case FieldType::Currency: number(c, r + 1, v.value<tv::Money>().toDouble(), false); break;
                case FieldType::Single:
                    number(c, r + 1, QString::number(double(v.toFloat()), 'g', 7).toDouble(), false);
                    break;
                case FieldType::Double: number(c, r + 1, v.toDouble(), false); break;
                case FieldType::Date: number(c, r + 1, lotusSerial(v.toDateTime()), true); break;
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

protected:
    virtual void header(const QVector<FieldDef>& fields, const QVector<Row>& rows) = 0;
    virtual void label(int col, int row, const QString& text) = 0;
    virtual void number(int col, int row, double value, bool isDate) = 0;

    void record(quint16 type, const QByteArray& data)
    {
        char h[4];
        qToLittleEndian<quint16>(type, h);
        qToLittleEndian<quint16>(quint16(data.size()), h + 2);
        out_.append(h, 4);
        out_ += data;
    }

    static QByteArray labelText(const QString& text)
    {
        QByteArray d(1, '\'');
        d += toGbk(text);
        d += '\0';
        return d;
    }

private:
    QByteArray out_;
};

class LotusWriter : public LotusWorksheet {
protected:
    void header(const QVector<FieldDef>& fields, const QVector<Row>& rows) override
    {
        QByteArray bof(2, '\0');
        qToLittleEndian<quint16>(0x0406, bof.data());
        record(kBof, bof);
        QByteArray range(8, '\0');
        qToLittleEndian<quint16>(quint16(fields.size() - 1), range.data() + 4);
        qToLittleEndian<quint16>(quint16(rows.size()), range.data() + 6);
        record(kRange, range);
    }

    void label(int col, int row, const QString& text) override
    {
        record(kLabel, cellHead(kLabelFormat, col, row) + labelText(text));
    }

    void number(int col, int row, double value, bool isDate) override
    {
        QByteArray d = cellHead(isDate ? kDateFormat : kGeneral, col, row);
        char v[8];
        qToLittleEndian<double>(value, v);
        d.append(v, 8);
        record(kNumber, d);
    }

private:
    static QByteArray cellHead(char format, int col, int row)
    {
        QByteArray d(5, '\0');
        d[0] = format;
        qToLittleEndian<quint16>(quint16(col), d.data() + 1);
        qToLittleEndian<quint16>(quint16(row), d.data() + 3);
        return d;
    }
};

class Lotus3Writer : public LotusWorksheet {
public:
    explicit Lotus3Writer(quint16 fileCode) : fileCode_(fileCode) {}

protected:
    void header(const QVector<FieldDef>& fields, const QVector<Row>& rows) override
    {
        QByteArray bof(26, '\0');
        qToLittleEndian<quint16>(fileCode_, bof.data());
        qToLittleEndian<quint16>(0x0004, bof.data() + 2); // worksheet file
        // Active range: row, sheet, column of the first and of the last cell.
        qToLittleEndian<quint16>(quint16(rows.size()), bof.data() + 8);
        bof[11] = char(quint8(fields.size() - 1));
        qToLittleEndian<quint16>(1, bof.data() + 12); // times saved
        record(kBof, bof);

        // Column widths in characters, from the widest text of each column (default 9).
        QVector<int> widths(fields.size(), 0);
        for (int c = 0; c < fields.size(); ++c)
            widths[c] = gbkBytes(fields.at(c).name);
        for (const Row& r : rows)
            for (int c = 0; c < fields.size(); ++c)
                if (fields.at(c).type == FieldType::Text)
                    widths[c] = std::max(widths[c], gbkBytes(r.at(c).toString()));
        QByteArray cw(4, '\0'); // sheet 0, window 1, two reserved bytes
        for (int c = 0; c < fields.size(); ++c) {
            cw += char(quint8(c));
            cw += char(quint8(std::clamp(widths[c] + 1, 9, 72)));
        }
        record(kColumnWidth, cw);
    }

    void label(int col, int row, const QString& text) override { record(kLabel3, address(col, row) + labelText(text)); }

    // Number formats live apart from the cells in these releases: a date is its day number.
    void number(int col, int row, double value, bool) override
    {
        record(kNumber3, address(col, row) + extendedReal(value));
    }

private:
    static constexpr quint16 kColumnWidth = 0x0007;
    static constexpr quint16 kLabel3 = 0x0016;
    static constexpr quint16 kNumber3 = 0x0017;

    static QByteArray address(int col, int row)
    {
        QByteArray d(4, '\0');
        qToLittleEndian<quint16>(quint16(row), d.data());
        d[2] = 0; // sheet A
        d[3] = char(quint8(col));
        return d;
    }

    quint16 fileCode_;
};

} // namespace

std::unique_ptr<TableWriter> makeLotusWriter(int release)
{
    switch (release) {
    case 3: return std::make_unique<Lotus3Writer>(0x1000);
    case 4: return std::make_unique<Lotus3Writer>(0x1002);
    default: return std::make_unique<LotusWriter>();
    }
}

} // namespace tv::mirrel
