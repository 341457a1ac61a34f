// Every offered format is written from one small table (Chinese texts, a comma and quotes, numbers,
// dates, an empty cell, two long names that clash once shortened) and read back by a reader that
// shares no code with the writers: LibreOffice for text, Excel and Lotus files (its own filter for
// .wk1, libwps for .wk3/.wk4), Python's dbfread for dBASE/FoxPro, pxlib's reader for Paradox.

#include "TestSupport.h"

#include "Encoding.h"
#include "Exporter.h"
#include "Formats.h"
#include "OutState.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <iconv.h>

extern "C" {
#include <paradox.h>
}

using namespace tv::mirrel;

namespace {

using Table = QList<QStringList>; // first row: names

// The third and fourth names differ in their eighth and last character alone, so a format that
// cuts names shorter makes them clash.
const QStringList kNames{"户号", "姓名", "维护费起止日期一", "维护费起止日期二", "台数", "金额", "日期", "备注"};
const QVector<qint16> kTypes{FieldType::Text, FieldType::Text, FieldType::Text, FieldType::Text,
                             FieldType::Integer, FieldType::Currency, FieldType::Date, FieldType::Text};
const QStringList kRow1{"00001", "张三", "2003.05-2003.12", "甲", "2", "123.45", "2003-05-01", ""};
// The second cell holds the separator and quotes, and the third is an empty cell in the middle of
// a row.
const QStringList kRow2{"00002", "李四,\"小\"", "", "乙", "1", "0.5", "2003-12-31", "欠费"};

// The types are set after reset(), which would otherwise turn them back to text; the sizes stay at
// its default of 100. The cells are one flat list, two rows of eight.
OutState fixture()
{
    OutState st;
    st.reset(kNames, kRow1 + kRow2, QString(), QString(), QString());
    st.OutFieldTypes = kTypes;
    return st;
}

// Minimal reader of the CSV LibreOffice writes (comma, double quotes).
Table parseCsv(const QString& text)
{
    Table t;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted cell stands for one quote, so both characters are
            // consumed: "a""b" gives a"b. This test must come before the one for the closing
            // quote.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            // LF ends the row and CR outside quotes is dropped, so CR LF and plain LF read alike.
            row << cell;
            t << row;
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            cell += c;
        }
    }
    // Takes in a last line without a line end. After a final LF both are empty, and no extra row
    // appears.
    if (!cell.isEmpty() || !row.isEmpty())
        t << (row << cell);
    return t;
}

// Tries the layouts in order on the first characters of s, which cuts off a time of day:
// "2003-05-01T00:00:00" is read by its first ten. The four-digit year must be tried before the
// two-digit one, or 05/01/2003 would be cut to 05/01/20 and read as 2020.
QDate anyDate(const QString& s)
{
    for (const char* f : {"yyyy-MM-dd", "MM/dd/yyyy", "MM/dd/yy", "yyyyMMdd"}) {
        QDate d = QDate::fromString(s.left(QString::fromLatin1(f).size()), QString::fromLatin1(f));
        if (d.isValid()) {
            // Qt puts two-digit years into the 1900s: 03 comes out as 1903 and is moved to 2003.
            if (QString::fromLatin1(f) == "MM/dd/yy" && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    // An invalid date never equals the valid dates of the fixture, so unreadable text fails the
    // comparison.
    return {};
}

// Compares a table read back: names as the format shortened them, texts exactly, numbers by value,
// dates by day.
void expectTable(const Table& got, const QStringList& names)
{
    // One row of names and two of data. ASSERT leaves this function at once, which protects the
    // indexing below; the calling test carries on.
    ASSERT_EQ(got.size(), 3) << "rows read back";
    EXPECT_EQ(got.at(0), names);
    const QList<QStringList> expected{kRow1, kRow2};
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(got.at(r + 1).size(), kNames.size()) << "row " << r;
        for (int c = 0; c < kNames.size(); ++c) {
            const QString g = got.at(r + 1).at(c);
            const QString e = expected.at(r).at(c);
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
            // Readers show dates and numbers in their own ways, so "0.50" must equal "0.5" and
            // 05/01/2003 must equal 2003-05-01. Texts have to match to the character.
            if (kTypes[c] == FieldType::Date)
                EXPECT_EQ(anyDate(g), anyDate(e)) << g;
            else if (kTypes[c] == FieldType::Text)
                EXPECT_EQ(g, e);
            else
                EXPECT_DOUBLE_EQ(g.toDouble(), e.toDouble()) << g;
        }
    }
}

// Each test calls write(), which runs the real exporter, then a via... reader that returns
// strings, and finally expectTable(). The files live in a directory that belongs to the single
// test.
class FormatReadBack : public tvtest::DialogTest {
protected:
    // The LibreOffice profile is shared by the suite, so it is set up once and not again for each
    // conversion.
    static void SetUpTestSuite() { profile = new QTemporaryDir; }
    static void TearDownTestSuite() { delete profile; }

    // Looks the format up by its entry text, because exportTable() takes an index into formats().
    // The returned path is the one to read back: the tests expect it to end in the format's suffix
    // even where the name given has none.
    QString write(const QString& entry, const QString& name)
    {
        int idx = -1;
        for (int i = 0; i < formats().size(); ++i)
            if (formats().at(i).entry == entry)
                idx = i;
        EXPECT_GE(idx, 0) << entry;
        return exportTable(fixture(), idx, dir.filePath(name), false);
    }

    // LibreOffice's own reading of a file, as CSV in UTF-8.
    Table viaLibreOffice(const QString& file, const QString& infilter)
    {
        const QString out = dir.filePath("lo");
        QDir().mkpath(out);
        // A private profile keeps the run apart from the user's settings and from a LibreOffice
        // that is already open with them.
        QStringList args{"-env:UserInstallation=file://" + profile->path(), "--headless", "--norestore"};
        if (!infilter.isEmpty())
            args << "--infilter=" + infilter;
        // 44 and 34 are the character codes of the comma and the double quote, which parseCsv()
        // relies on.
        args << "--convert-to" << "csv:Text - txt - csv (StarCalc):44,34,76,1" << "--outdir" << out << file;
        QProcess p;
        p.start("soffice", args);
        EXPECT_TRUE(p.waitForFinished(240000));
        // LibreOffice names its output after the input with the last suffix replaced: 名单.wk1 gives
        // 名单.csv.
        const QString csv = QDir(out).filePath(QFileInfo(file).completeBaseName() + ".csv");
        QFile f(csv);
        // A missing CSV is the sign of a failed conversion, so the program's output is printed
        // with it.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString()
                                                 << p.readAllStandardOutput().toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        f.close();
        // Removed so that a later conversion with the same base name can't pass by reading this
        // result.
        QFile::remove(csv);
        return parseCsv(text);
    }

    // Debian's Python with dbfread: the encoding comes from the file's language-driver byte.
    QJsonObject viaDbfread(const QString& file)
    {
        // The list starts as [[names]], one level deeper than the data rows, and rows[0][0] in the
        // last statement undoes that. Null becomes an empty text, dates become ISO text and the
        // rest goes through str(), so the JSON cells are strings.
        const char* script = R"(
import dbfread, json, sys
t = dbfread.DBF(sys.argv[1])
rows = [[t.field_names]]
for rec in t:
    rows.append([('' if v is None else (v.isoformat() if hasattr(v, 'isoformat') else str(v))) for v in rec.values()])
print(json.dumps({'version': t.header.dbversion, 'encoding': t.encoding,
                  'types': [f.type for f in t.fields], 'rows': [rows[0][0]] + rows[1:]}))
)";
        QProcess p;
        // After -c and the script, the next argument becomes sys.argv[1], the file to read.
        p.start("/usr/bin/python3", {"-c", QString::fromUtf8(script), file});
        EXPECT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Output that isn't JSON gives an empty object, and the checks on version and rows then
        // fail in the test.
        return QJsonDocument::fromJson(out).object();
    }

    static Table rowsOf(const QJsonObject& o)
    {
        Table t;
        for (const QJsonValue& r : o.value("rows").toArray()) {
            QStringList row;
            for (const QJsonValue& v : r.toArray())
                row << v.toString();
            t << row;
        }
        return t;
    }

    struct PxTable {
        Table table;
        int version = 0;
        int codepage = 0;
    };

    // Reads the header for version, code page and field layout, then cuts each record into fields
    // by their lengths, the reverse of what ParadoxWriter does.
    static PxTable viaPxlib(const QString& file)
    {
        PxTable out;
        pxdoc_t* px = PX_new();
        const QByteArray name = QFile::encodeName(file);
        if (PX_open_file(px, name.constData()) < 0) {
            ADD_FAILURE() << "pxlib cannot open " << file;
            PX_delete(px);
            return out;
        }
        pxhead_t* h = px->px_head;
        out.version = h->px_fileversion;
        out.codepage = h->px_doscodepage;
        QStringList names;
        for (int i = 0; i < h->px_numfields; ++i)
            names << fromGbk(QByteArray(h->px_fields[i].px_fname));
        out.table << names;
        QByteArray data(h->px_recordsize, '\0');
        for (int r = 0; r < h->px_numrecords; ++r) {
            // Stopping early leaves too few rows, which expectTable() reports.
            if (!PX_get_record(px, r, data.data()))
                break;
            QStringList row;
            char* p = data.data();
            for (int i = 0; i < h->px_numfields; ++i) {
                const pxfield_t& f = h->px_fields[i];
                QString s;
                switch (f.px_ftype) {
                case pxfAlpha: {
                    char* v = nullptr;
                    // The getters return a positive value only when the field holds data.
                    // Otherwise s stays empty, which is what an empty cell is compared with.
                    if (PX_get_data_alpha(px, p, f.px_flen, &v) > 0 && v) {
                        s = fromGbk(QByteArray(v));
                        // The text was allocated by the document, so it goes back through the
                        // document's own free function, before PX_delete.
                        px->free(px, v);
                    }
                    break;
                }
                case pxfShort: {
                    short v = 0;
                    if (PX_get_data_short(px, p, f.px_flen, &v) > 0)
                        s = QString::number(v);
                    break;
                }
                case pxfLong:
                case pxfDate: {
                    long v = 0;
                    if (PX_get_data_long(px, p, f.px_flen, &v) > 0) {
                        if (f.px_ftype == pxfDate) {
                            int y, m, d;
                            // Turns the writer's day number back: 731336 + 1721425 = 2452761, the
                            // serial day of 1 May 2003.
                            PX_SdnToGregorian(v + 1721425, &y, &m, &d);
                            s = QDate(y, m, d).toString("yyyy-MM-dd");
                        } else {
                            s = QString::number(v);
                        }
                    }
                    break;
                }
                case pxfTimestamp:
                case pxfCurrency:
                case pxfNumber: {
                    double v = 0;
                    if (PX_get_data_double(px, p, f.px_flen, &v) > 0) {
                        if (f.px_ftype == pxfTimestamp) {
                            int y, m, d;
                            // Dividing by the milliseconds of a day and truncating drops the time,
                            // leaving the day number.
                            PX_SdnToGregorian(long(v / 86400000.0) + 1721425, &y, &m, &d);
                            s = QDate(y, m, d).toString("yyyy-MM-dd");
                        } else {
                            // Fifteen digits bring back 123.45 without the tail of its binary
                            // form.
                            s = QString::number(v, 'g', 15);
                        }
                    }
                    break;
                }
                default: break;
                }
                row << s;
                // Advances for null and unknown fields too; otherwise the fields after them would
                // be read from the wrong place.
                p += f.px_flen;
            }
            out.table << row;
        }
        PX_close(px);
        PX_delete(px);
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so the directory and its files go away
    // when the test ends.
    QTemporaryDir dir;
    static QTemporaryDir* profile;
};

QTemporaryDir* FormatReadBack::profile = nullptr;

// The bytes behind a text that a reader decoded as code page 437 (which maps every byte).
QByteArray cp437Bytes(const QString& s)
{
    // iconv_open takes the target encoding first. 户 is BB A7 in GBK, which the reader shows as ╗º;
    // converting that back to code page 437 restores the two bytes for fromGbk().
    iconv_t cd = iconv_open("CP437", "UTF-8");
    QByteArray in = s.toUtf8();
    // A character becomes one byte here and takes at least one in UTF-8, so the input size is
    // enough room.
    QByteArray out(in.size() + 16, '\0');
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(rc, size_t(-1)) << "not code page 437: " << s.toStdString();
    // iconv counts dstLeft down as it writes, so subtracting it leaves the bytes produced.
    out.resize(out.size() - int(dstLeft));
    return out;
}

// LibreOffice's number for the GBK code page.
constexpr int kLibreOfficeGbk = 67;

// The dBASE and FoxPro names are cut to 10 bytes of GBK. 维护费起止 fills them exactly; the second name
// would be the same, so it keeps four characters (8 bytes) and takes ~1.
const QStringList kShortNames{"户号", "姓名", "维护费起止", "维护费起~1", "台数", "金额", "日期", "备注"};

TEST_F(FormatReadBack, TextFileByLibreOffice)
{
    const QString path = write("Text;", "名单");
    EXPECT_TRUE(path.endsWith("名单.txt"));
    // Every column read as text, so the numbers and dates are compared as written.
    expectTable(viaLibreOffice(path, "Text - txt - csv (StarCalc):44,34,76,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2"), kNames);
}

TEST_F(FormatReadBack, ExcelByLibreOffice)
{
    for (const QString entry : {"Excel 3.0;", "Excel 8.0;"}) {
        SCOPED_TRACE(entry.toStdString());
        // The digit in the name, Excel3 or Excel8, keeps the two files apart. No input filter is
        // given below, so LibreOffice must recognise the format by itself.
        const QString path = write(entry, entry.left(5) + entry.mid(6, 1) + "名单.xlsx");
        expectTable(viaLibreOffice(path, QString()), kNames);
    }
}

TEST_F(FormatReadBack, LotusByLibreOffice)
{
    const QString path = write("Lotus WK1;", "名单");
    EXPECT_TRUE(path.endsWith("名单.wk1"));
    // 1-2-3 files carry no code page: the reader is told GBK (LibreOffice's number for it).
    expectTable(viaLibreOffice(path, "Lotus:" + QString::number(kLibreOfficeGbk)), kNames);
}

TEST_F(FormatReadBack, LotusRelease3And4ByLibwps)
{
    // LibreOffice opens .wk3/.wk4 through libwps, which knows no GBK: it is told code page 437,
    // which maps each byte to one character, and the label bytes are then read as GBK here. It
    // shows the unformatted day numbers of dates.
    struct Case { const char* entry; const char* suffix; quint16 fileCode; };
    // suffix[3] is the release digit, so the files are called 名单3 and 名单4.
    for (Case c : {Case{"Lotus WK3;", ".wk3", 0x1000}, Case{"Lotus WK4;", ".wk4", 0x1002}}) {
        SCOPED_TRACE(c.entry);
        const QString path = write(QString::fromLatin1(c.entry), QStringLiteral("名单%1").arg(c.suffix[3]));
        ASSERT_TRUE(path.endsWith(QString::fromLatin1(c.suffix)));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(8);
        ASSERT_EQ(head.size(), 8);
        // The BOF record starts with two bytes of type and two of length, so its first data word,
        // the file code, is at offset 4.
        EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 4), c.fileCode);

        Table t = viaLibreOffice(path, "WPS_Lotus_Calc:CP437");
        for (QStringList& row : t)
            for (QString& cell : row)
                cell = fromGbk(cp437Bytes(cell));
        // Row 0 holds the names and is left alone. Column 6 is the date: 37742 days after 30
        // December 1899 is 1 May 2003. The size check leaves a short row for expectTable() to
        // report.
        for (int r = 1; r < t.size(); ++r)
            if (t[r].size() > 6)
                t[r][6] = QDate(1899, 12, 30).addDays(t[r][6].toLongLong()).toString("yyyy-MM-dd");
        expectTable(t, kNames);
    }
}

TEST_F(FormatReadBack, DbfByDbfread)
{
    struct Case { const char* entry; int version; const char* types; const char* encoding; };
    // One type letter per column. The first four entries have to store money as a plain number (N)
    // and the date as D; FoxPro 3.0 has its own currency (Y) and date-time (T) types.
    for (Case c : {Case{"dBASE III;", 0x03, "CCCCNNDC", "cp936"}, Case{"dBASE IV;", 0x03, "CCCCNNDC", "cp936"},
                   Case{"dBASE 5.0;", 0x03, "CCCCNNDC", "cp936"}, Case{"FoxPro 2.6;", 0x03, "CCCCNNDC", "cp936"},
                   Case{"FoxPro 3.0;", 0x30, "CCCCNYTC", "cp936"}}) {
        SCOPED_TRACE(c.entry);
        // Blanks, dots and the semicolon are taken out of the entry to form the name: "FoxPro
        // 2.6;" gives FoxPro26名单.
        const QString path = write(QString::fromLatin1(c.entry), QStringLiteral("%1名单").arg(QString::fromLatin1(c.entry).remove(u' ').remove(u'.').remove(u';')));
        const QJsonObject o = viaDbfread(path);
        EXPECT_EQ(o.value("version").toInt(), c.version);
        EXPECT_EQ(o.value("encoding").toString(), QString::fromLatin1(c.encoding));
        QString types;
        for (const QJsonValue& t : o.value("types").toArray())
            types += t.toString();
        EXPECT_EQ(types, QString::fromLatin1(c.types));
        Table t = rowsOf(o);
        // dBASE pads texts with blanks; dbfread keeps the right padding off for us.
        expectTable(t, kShortNames);
    }
}

TEST_F(FormatReadBack, ParadoxByPxlib)
{
    struct Case { const char* entry; int version; };
    // Both entries expect file version 70, because pxlib writes the same layout for them. They
    // differ in field types: the date column is a plain date in 4.x and a timestamp in 5.x, so the
    // two cases exercise both encodings.
    for (Case c : {Case{"Paradox 4.x;", 70}, Case{"Paradox 5.x;", 70}}) {
        SCOPED_TRACE(c.entry);
        const QString path = write(QString::fromLatin1(c.entry), QStringLiteral("px%1名单").arg(QString::fromLatin1(c.entry).mid(8, 1)));
        EXPECT_TRUE(path.endsWith(".db"));
        const PxTable t = viaPxlib(path);
        EXPECT_EQ(t.version, c.version);
        EXPECT_EQ(t.codepage, 936);
        // Full names are expected: the longest has 16 bytes in GBK, within the limit of 25.
        expectTable(t.table, kNames);
    }
}

} // namespace
