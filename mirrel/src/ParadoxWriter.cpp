// Paradox tables (.db) through pxlib, which writes the table layout of Paradox 7 (read by Paradox 7
// and later and the database engines that read Paradox). The 4.x entry keeps to the field types of
// Paradox 4 (alpha, short, number, currency, date); 5.x adds long integer, logical and timestamp. Texts and names are GBK and the
// header names code page 936.

#include "TableWriter.h"

#include "Formats.h"
#include "Money.h"
#include "OutState.h"

#include <QFile>
#include <cstring>
extern "C" {
#include <paradox.h>
}

namespace tv::mirrel {

namespace {

// Collects pxlib's error text during one write; it has to outlive the document, whose error
// handler holds its address.
struct PxMessages {
    QString text;
};

// pxlib calls this with the pointer given to PX_new3 as data. Warnings are dropped, and of the
// errors the first is kept, since later ones tend to be consequences of it.
void pxError(pxdoc_t*, int level, const char* msg, void* data)
{
    if (level == PX_Warning)
        return;
    auto* m = static_cast<PxMessages*>(data);
    if (m->text.isEmpty())
        m->text = QString::fromUtf8(msg);
}

// Days between 1 January of year 1 and the given date, counted from 1 (Paradox's date number).
long paradoxDays(const QDate& d) { return long(PX_GregorianToSdn(d.year(), d.month(), d.day())) - 1721425L; }

// One writer serves both entries: typeOf() picks the Paradox type and byte length of a field, and
// put() later encodes a value by that chosen type. The two switches must stay in step, because a
// type that put() doesn't know leaves its bytes zero.
class ParadoxWriter : public TableWriter {
public:
    explicit ParadoxWriter(int version) : version_(version) {}

    // Limits count GBK bytes, as measure() does: a Chinese character takes two, so 12 of them fit
    // in a name of 25.
    int maxNameLength() const override { return 25; }
    int maxTextLength() const override { return 255; }
    int measure(const QString& s) const override { return gbkBytes(s); }
    int maxTableNameLength() const override { return 79; }

    void write(const QString& path, const QString& tableName, const QVector<FieldDef>& fields,
               const QVector<Row>& rows) override
    {
        QFile::remove(path); // the exporter wrote the empty table here itself
        PxMessages msgs;
        pxdoc_t* px = PX_new3(pxError, nullptr, nullptr, nullptr, &msgs);
        if (!px)
            throw WriteError(QStringLiteral("内存不足"));
        // The document is released before the throw, and pxlib's own message, if there is one,
        // follows the general text after a colon. The text is still there after PX_delete because
        // msgs holds its own copy.
        auto fail = [&](const QString& what) {
            PX_delete(px);
            throw WriteError(msgs.text.isEmpty() ? what : what + QStringLiteral(": ") + msgs.text);
        };
        // pxlib takes over the field array and the names and frees them with the document.
        auto* pxf = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * size_t(fields.size()), "fields"));
        // Names go into memory from the document's allocator, because the document later frees
        // them. The extra byte copies the terminating zero that QByteArray keeps after its data.
        for (int i = 0; i < fields.size(); ++i) {
            const QByteArray name = toGbk(fields.at(i).name);
            pxf[i].px_fname = static_cast<char*>(px->malloc(px, size_t(name.size()) + 1, "field name"));
            std::memcpy(pxf[i].px_fname, name.constData(), size_t(name.size()) + 1);
            pxf[i].px_fdc = 0;
            typeOf(fields.at(i), pxf[i]);
        }
        const QByteArray file = QFile::encodeName(path);
        if (PX_create_file(px, pxf, int(fields.size()), file.constData(), pxfFileTypNonIndexDB) < 0)
            fail(QStringLiteral("不能创建文件 %1").arg(path));
        // Tells readers how to decode the names and alpha fields, which toGbk() wrote as GBK
        // bytes.
        PX_set_value(px, "codepage", 936);
        QByteArray table = toGbk(tableName).left(79);
        PX_set_parameter(px, "tablename", table.constData());

        const int recordSize = PX_get_recordsize(px);
        QByteArray data(recordSize, '\0');
        for (const Row& r : rows) {
            // The buffer is reused for all rows. Clearing it keeps the previous row's bytes out
            // and leaves an empty text as zeros, since put() skips it.
            data.fill('\0');
            char* p = data.data();
            // Fields lie back to back in definition order, so the offset grows by px_flen.
            // Integer, Currency and Date in the 5.x entry start at 0, 2 and 10 and make a record
            // of 18 bytes.
            for (int i = 0; i < fields.size(); ++i) {
                put(px, p, pxf[i], fields.at(i).type, r.at(i));
                p += pxf[i].px_flen;
            }
            if (PX_put_record(px, data.data()) < 0)
                fail(QStringLiteral("不能写记录"));
        }
        PX_close(px);
        PX_delete(px);
        // An error reported through the handler fails the export even when the calls themselves
        // returned success; closing the document can report one too.
        if (!msgs.text.isEmpty())
            throw WriteError(msgs.text);
    }

private:
    void typeOf(const FieldDef& f, pxfield_t& x) const
    {
        const bool v5 = version_ >= 5;
        switch (f.type) {
        // Without a logical type the value is stored as a short, 1 or 0.
        case FieldType::YesNo: x.px_ftype = v5 ? pxfLogical : pxfShort; x.px_flen = v5 ? 1 : 2; break;
        case FieldType::Integer: x.px_ftype = pxfShort; x.px_flen = 2; break;
        // An 8-byte double holds any 32-bit integer exactly, so the older type loses nothing.
        case FieldType::Long: x.px_ftype = v5 ? pxfLong : pxfNumber; x.px_flen = v5 ? 4 : 8; break;
        case FieldType::Currency: x.px_ftype = pxfCurrency; x.px_flen = 8; break;
        case FieldType::Single:
        case FieldType::Double: x.px_ftype = pxfNumber; x.px_flen = 8; break;
        // The plain date type has no room for a time of day; the timestamp keeps it.
        case FieldType::Date: x.px_ftype = v5 ? pxfTimestamp : pxfDate; x.px_flen = v5 ? 8 : 4; break;
        // The length is in bytes of GBK, as measure() counts.
        default: x.px_ftype = pxfAlpha; x.px_flen = f.size; break;
        }
    }

    // The stored type alone doesn't tell what the QVariant holds: a short may come from yes/no or
    // Integer, a number from Long, Single or Double. The field type settles those cases.
    static void put(pxdoc_t* px, char* p, const pxfield_t& x, qint16 type, const QVariant& v)
    {
        switch (x.px_ftype) {
        case pxfAlpha: {
            QByteArray b = toGbk(v.toString());
            if (!b.isEmpty())
                PX_put_data_alpha(px, p, x.px_flen, b.data());
            break;
        }
        case pxfLogical: PX_put_data_byte(px, p, 1, v.toBool() ? 1 : 0); break;
        case pxfShort: PX_put_data_short(px, p, 2, short(type == FieldType::YesNo ? (v.toBool() ? 1 : 0) : v.toInt())); break;
        case pxfLong: PX_put_data_long(px, p, 4, v.toInt()); break;
        case pxfCurrency: PX_put_data_double(px, p, 8, v.value<tv::Money>().toDouble()); break;
        case pxfNumber:
            // Seven significant digits strip the noise of widening a float: 0.1f would become
            // 0.10000000149, but through the text "0.1" it becomes the double nearest to 0.1.
            PX_put_data_double(px, p, 8,
                               type == FieldType::Single ? QString::number(double(v.toFloat()), 'g', 7).toDouble()
                                                         : v.toDouble());
            break;
        case pxfDate: PX_put_data_long(px, p, 4, int(paradoxDays(v.toDateTime().date()))); break;
        case pxfTimestamp: {
            const QDateTime dt = v.toDateTime();
            // Milliseconds on the same day count: 1 May 2003 is day 731336, so its midnight is
            // 731336 * 86400000 = 63187430400000, which a double holds exactly.
            const double ms = double(paradoxDays(dt.date())) * 86400000.0 + dt.time().msecsSinceStartOfDay();
            PX_put_data_double(px, p, 8, ms);
            break;
        }
        default: break;
        }
    }

    int version_;
};

} // namespace

std::unique_ptr<TableWriter> makeParadoxWriter(int version) { return std::make_unique<ParadoxWriter>(version); }

} // namespace tv::mirrel
