// dBASE and FoxPro tables (.dbf). dBASE III knows character, numeric, date and logical fields;
// dBASE IV/5 and FoxPro 2.x add float fields; Visual FoxPro (version byte 0x30) adds binary
// integer, currency, date-time and double fields and a 263-byte back-link area after the header.
// Texts and names are GBK; the language-driver byte says so (0x4D dBASE, 0x7A FoxPro).

#include "TableWriter.h"

#include "Formats.h"
#include "Money.h"
#include "OutState.h"

#include <QDate>
#include <QFile>
#include <QtEndian>

namespace tv::mirrel {

namespace {

// How one field lies in the record: the type letter, its width in bytes and the decimals noted in
// its descriptor.
struct Column {
    char type;
    int width;
    int decimals;
};

// Builds the complete table in memory and writes it in one go. columnOf fixes type and width of
// each field, and cell must then deliver exactly that many bytes, since records have no separators
// and a reader finds fields by adding up widths.
class DbfWriter : public TableWriter {
public:
    explicit DbfWriter(int flavour) : flavour_(flavour) {}

    int maxNameLength() const override { return 10; }
    // The width is stored in a single descriptor byte.
    int maxTextLength() const override { return 254; }
    // Widths count GBK bytes, not characters: "张三" measures 4.
    int measure(const QString& s) const override { return gbkBytes(s); }

    void write(const QString& path, const QString&, const QVector<FieldDef>& fields,
               const QVector<Row>& rows) override
    {
        const bool vfp = flavour_ == Dbf::VisualFoxPro;
        QVector<Column> cols;
        // Starts at 1 for the deletion flag that opens every record.
        int recordLength = 1;
        for (const FieldDef& f : fields) {
            cols << columnOf(f);
            recordLength += cols.last().width;
        }
        // Three fields give 32 + 96 + 1 = 129 bytes, or 392 with the Visual FoxPro area.
        const int headerLength = 32 + 32 * int(fields.size()) + 1 + (vfp ? 263 : 0);
        // Both lengths go into 16-bit header fields. Checking here, before the file is opened,
        // leaves the disk untouched when the table is refused.
        if (recordLength > 65535 || headerLength > 65535)
            throw WriteError(QStringLiteral("字段太多或太长,记录长度超过 65535 字节。"));

        QByteArray out;
        QByteArray head(32, '\0');
        head[0] = char(vfp ? 0x30 : 0x03);
        const QDate today = QDate::currentDate();
        head[1] = char(today.year() - 1900);
        head[2] = char(today.month());
        head[3] = char(today.day());
        qToLittleEndian<quint32>(quint32(rows.size()), head.data() + 4);
        qToLittleEndian<quint16>(quint16(headerLength), head.data() + 8);
        qToLittleEndian<quint16>(quint16(recordLength), head.data() + 10);
        head[29] = char(flavour_ == Dbf::FoxPro2 || vfp ? 0x7A : 0x4D);
        out += head;

        int offset = 1;
        for (int i = 0; i < fields.size(); ++i) {
            QByteArray d(32, '\0');
            // The name area has 11 bytes; cutting at 10 keeps a zero byte as terminator.
            const QByteArray name = toGbk(fields.at(i).name).left(10);
            std::copy(name.begin(), name.end(), d.begin());
            d[11] = cols[i].type;
            // Visual FoxPro also records where the field starts, counted from the deletion flag:
            // fields of 4 and 8 bytes start at 1 and 5, and the record is 13 long.
            if (vfp)
                qToLittleEndian<quint32>(quint32(offset), d.data() + 12);
            d[16] = char(cols[i].width);
            d[17] = char(cols[i].decimals);
            offset += cols[i].width;
            out += d;
        }
        // Ends the list of field descriptors; it is the single 1 in headerLength.
        out += char(0x0D);
        if (vfp)
            out += QByteArray(263, '\0');

        for (const Row& r : rows) {
            // A blank flag marks the record as not deleted.
            QByteArray rec(" ");
            for (int i = 0; i < fields.size(); ++i)
                rec += cell(cols[i], fields.at(i).type, r.at(i));
            out += rec;
        }
        out += char(0x1A);

        QFile f(path);
        // flush() pushes out buffered bytes, so a write error that shows up only then is still
        // reported.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size() || !f.flush())
            throw WriteError(QStringLiteral("不能写文件 %1: %2").arg(path, f.errorString()));
    }

private:
    Column columnOf(const FieldDef& f) const
    {
        const bool vfp = flavour_ == Dbf::VisualFoxPro;
        // dBASE III has no float type, so these values become plain numerics there.
        const char floatType = flavour_ == Dbf::DBase3 ? 'N' : 'F';
        switch (f.type) {
        case FieldType::YesNo: return {'L', 1, 0};
        case FieldType::Integer: return {'N', 6, 0};
        // Eleven characters hold the longest 32-bit value, -2147483648, with its sign.
        case FieldType::Long: return vfp ? Column{'I', 4, 0} : Column{'N', 11, 0};
        case FieldType::Currency: return vfp ? Column{'Y', 8, 4} : Column{'N', 20, 4};
        case FieldType::Single: return {floatType, 20, 6};
        case FieldType::Double: return vfp ? Column{'B', 8, 8} : Column{floatType, 20, 8};
        case FieldType::Date: return vfp ? Column{'T', 8, 0} : Column{'D', 8, 0};
        default: return {'C', f.size, 0};
        }
    }

    static QByteArray numeric(const QString& text, int width)
    {
        // A number that is too long is refused rather than cut, as lost digits would change its
        // value. With width 6, "42" becomes four blanks and the two digits.
        if (text.size() > width)
            throw WriteError(QStringLiteral("字段太小而不能接受试图添加的数据量。"));
        return text.rightJustified(width, u' ').toLatin1();
    }

    static QByteArray cell(const Column& c, qint16 type, const QVariant& v)
    {
        QByteArray b;
        switch (c.type) {
        // Pads with blanks and, through the last argument, cuts longer text, so the cell fills its
        // width exactly.
        case 'C': return toGbk(v.toString()).leftJustified(c.width, ' ', true);
        case 'L': return v.toBool() ? QByteArray("T") : QByteArray("F");
        case 'D': return v.toDateTime().date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        case 'I':
            b.resize(4);
            qToLittleEndian<qint32>(v.toInt(), b.data());
            return b;
        // The format reads these 8 bytes as an integer scaled by 10000, so 12.5 is stored as
        // 125000.
        case 'Y':
            b.resize(8);
            qToLittleEndian<qint64>(v.value<tv::Money>().units(), b.data());
            return b;
        case 'B':
            b.resize(8);
            qToLittleEndian<double>(v.toDouble(), b.data());
            return b;
        // Two 32-bit halves: the Julian day, then the milliseconds since midnight. Noon on
        // 2000-01-01 gives 2451545 and 43200000.
        case 'T': {
            const QDateTime dt = v.toDateTime();
            b.resize(8);
            qToLittleEndian<qint32>(qint32(dt.date().toJulianDay()), b.data());
            qToLittleEndian<qint32>(dt.time().msecsSinceStartOfDay(), b.data() + 4);
            return b;
        }
        default: break; // N and F: right-aligned decimal text
        }
        // The letter N alone does not tell how to format, since whole numbers, currency and dBASE
        // III floats share it; the field type decides. A Single of 1.5 becomes "1.500000", padded
        // to 20.
        switch (type) {
        case FieldType::Integer:
        case FieldType::Long: return numeric(QString::number(v.toInt()), c.width);
        case FieldType::Currency: return numeric(v.value<tv::Money>().toExactString(), c.width);
        case FieldType::Single: return numeric(QString::number(double(v.toFloat()), 'f', c.decimals), c.width);
        default: return numeric(QString::number(v.toDouble(), 'f', c.decimals), c.width);
        }
    }

    int flavour_;
};

} // namespace

std::unique_ptr<TableWriter> makeDbfWriter(int flavour) { return std::make_unique<DbfWriter>(flavour); }

} // namespace tv::mirrel
