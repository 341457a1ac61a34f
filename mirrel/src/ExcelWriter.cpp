// Excel workbook (.xlsx): one sheet named after the table, the field names in the first row.

#include "TableWriter.h"

#include "Money.h"
#include "OutState.h"

#include <xlsxwriter.h>

namespace tv::mirrel {

namespace {

// Writes a table through libxlsxwriter, which gathers the cells and creates the file on disk only
// in workbook_close. write() makes a complete workbook on each call, so exportTable can call it
// first without rows, for a sheet with just the field names, and again with the converted rows,
// which replaces that file.
class ExcelWriter : public TableWriter {
public:
    int maxNameLength() const override { return 255; }
    int maxTextLength() const override { return 32767; }
    int measure(const QString& s) const override { return charCount(s); }
    int maxTableNameLength() const override { return 31; }

    void write(const QString& path, const QString& tableName, const QVector<FieldDef>& fields,
               const QVector<Row>& rows) override
    {
        QString sheet = tableName;
        // Excel bars these characters from sheet names. A name made of nothing else would end up
        // empty, hence the fallback below: "[]" becomes "Sheet1".
        for (QChar c : QStringLiteral("[]:*?/\\"))
            sheet.remove(c);
        if (sheet.isEmpty())
            sheet = QStringLiteral("Sheet1");
        const QByteArray file = path.toUtf8();
        lxw_workbook* wb = workbook_new(file.constData());
        if (!wb)
            throw WriteError(QStringLiteral("不能创建文件 %1").arg(path));
        const QByteArray sheetName = sheet.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.constData());
        lxw_format* dateFmt = workbook_add_format(wb);
        format_set_num_format(dateFmt, "yyyy-mm-dd");
        lxw_format* dateTimeFmt = workbook_add_format(wb);
        format_set_num_format(dateTimeFmt, "yyyy-mm-dd hh:mm:ss");
        lxw_format* moneyFmt = workbook_add_format(wb);
        // At least two decimals are shown and at most four: 12.5 appears as 12.50, 1.2345 in full.
        format_set_num_format(moneyFmt, "0.00##");
        for (int c = 0; c < fields.size(); ++c) {
            const QByteArray n = fields.at(c).name.toUtf8();
            worksheet_write_string(ws, 0, lxw_col_t(c), n.constData(), nullptr);
        }
        for (int r = 0; r < rows.size(); ++r) {
            // Sheet row 0 holds the field names, so rows.at(0) lands in sheet row 1.
            const lxw_row_t row = lxw_row_t(r + 1);
            for (int c = 0; c < fields.size(); ++c) {
                const QVariant& v = rows.at(r).at(c);
                const lxw_col_t col = lxw_col_t(c);
                switch (fields.at(c).type) {
                case FieldType::YesNo: worksheet_write_boolean(ws, row, col, v.toBool(), nullptr); break;
                case FieldType::Integer:
                case FieldType::Long: worksheet_write_number(ws, row, col, v.toInt(), nullptr); break;
                case FieldType::Currency:
                    worksheet_write_number(ws, row, col, v.value<tv::Money>().toDouble(), moneyFmt);
                    break;
                case FieldType::Single:
                    // Widening a float directly would show its binary remainder: 0.1f becomes
                    // 0.10000000149. Going through 7 significant digits stores 0.1 instead.
                    worksheet_write_number(ws, row, col, QString::number(double(v.toFloat()), 'g', 7).toDouble(),
                                           nullptr);
                    break;
                case FieldType::Double: worksheet_write_number(ws, row, col, v.toDouble(), nullptr); break;
                case FieldType::Date: {
                    const QDateTime dt = v.toDateTime();
                    lxw_datetime d{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                   dt.time().minute(), double(dt.time().second())};
                    // A time of midnight counts as no time given, which is what parseDateTime
                    // fills in for a bare date.
                    worksheet_write_datetime(ws, row, col, &d, dt.time() == QTime(0, 0) ? dateFmt : dateTimeFmt);
                    break;
                }
                default: {
                    const QString s = v.toString();
                    // An empty text leaves the cell blank instead of storing an empty string.
                    if (!s.isEmpty()) {
                        const QByteArray b = s.toUtf8();
                        worksheet_write_string(ws, row, col, b.constData(), nullptr);
                    }
                }
                }
            }
        }
        // Closing also frees the workbook, so wb, ws and the formats must not be used after it. A
        // path that cannot be written shows up here as an error code.
        const lxw_error err = workbook_close(wb);
        if (err != LXW_NO_ERROR)
            throw WriteError(QStringLiteral("不能写文件 %1: %2").arg(path, QString::fromUtf8(lxw_strerror(err))));
    }
};

} // namespace

std::unique_ptr<TableWriter> makeExcelWriter() { return std::make_unique<ExcelWriter>(); }

} // namespace tv::mirrel
