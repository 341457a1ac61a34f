#include "ListFill.h"

#include "AppError.h"
#include "WindowFit.h"
#include "ListHost.h"
#include "ListTable.h"
#include "RecordSet.h"
#include "WaitCursor.h"
#include "Routines.h"
#include "MainFrame.h"
#include "fPView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>
#include <QTreeWidget>

namespace tv {

bool FillListViewFromRecordset(RecordSet& rs, QTreeWidget* lvw, bool tagHuHao)
{
    // The order a heading click chose holds for the new rows; the new columns drop its mark.
    const HeadingMark mark = headingMark(lvw);
    skipOnFailure([&] { // clearing a list of our own
        lvw->clear();
        lvw->setColumnCount(0);
        lvw->setHeaderLabels({});
    });
    // The count and the rows are read from the data; when they cannot be, the failure goes to the
    // caller and the list is left empty: a short list is never shown as the whole.
    const int n = rs.recordCount();
    if (n == 0)
        return false;

    QProgressBar* prb = listProgressBar();
    QList<QTreeWidgetItem*> batch;
    try {
        rs.moveLast();
        rs.moveFirst();
        const double stepSize = prb ? double(prb->maximum()) / double(n) : 0.0;
        setProgressStep(stepSize);

        // The columns: the first field always, later fields unless hidden.
        QList<int> shown;
        QList<ListField> fields;
        QStringList headers;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QString name = rs.fieldName(i);
            fields << ListField{name, rs.fieldKind(name)};
            if (i == 0 || !fieldHidden(i)) {
                shown << i;
                headers << name;
            }
        }
        lvw->setColumnCount(int(headers.size()));
        lvw->setHeaderLabels(headers);

        const int huHao = rs.fieldIndex(QStringLiteral("户号"));
        FillYield yield;
        auto flush = [&] {
            lvw->addTopLevelItems(batch);
            batch.clear();
        };
        for (int i = 1; i <= n; ++i) {
            // The row itself is read here; a row that cannot be read ends the fill.
            const QVariant first = rs.value(0);
            auto* item = new QTreeWidgetItem;
            batch << item;
            // A Null first field shows as an empty first cell; its cells stay in its own row. The
            // row is at hand now: a cell whose text cannot be made stays empty.
            skipOnFailure([&] { item->setText(0, defaultText(first, fields.value(0).kind)); }); // see above
            if (tagHuHao && huHao >= 0)
                skipOnFailure([&] { item->setData(0, kItemTagRole, rs.value(huHao)); }); // see above
            for (int c = 1; c < shown.size(); ++c) { // a cell without a text stays empty
                skipOnFailure([&] {
                    item->setText(c, cellText(rs.value(shown[c]), fields[shown[c]], editionWords().fill));
                });
            }
            if (batch.size() >= 250)
                flush();
            // Moving the bar repaints the window, which costs far more than a row: it moves, and the
            // window repaints, only when the event loop is let run (every thousand rows, or when it
            // has not run for a while).
            if (i % 1000 == 0 || (i % 32 == 0 && yield.due())) {
                flush();
                if (prb) {
                    if (prb->isHidden())
                        prb->setVisible(true);
                    prb->setValue(int(stepSize * i));
                }
                yield.run();
            }
            rs.moveNext();
        }
        flush();
        if (prb)
            prb->setValue(int(stepSize * n));
    } catch (...) {
        qDeleteAll(batch);
        lvw->clear();
        lvw->setColumnCount(0);
        if (prb)
            prb->setVisible(false);
        throw;
    }
    keepHeadingOrder(lvw, mark);
    fitColumnsToScreen(lvw);
    if (prb)
        prb->setVisible(false);
    setListStatus(QStringLiteral("就绪"));
    return true;
}

void ShowQueryResult(const QString& sql, const QString& title, const QVariantList& binds)
{
    setListStatus(QStringLiteral("正在查询数据,请稍候...."));
    WaitCursor wait;
    QCoreApplication::processEvents();

    // Counted and read by pages: a result of any size opens with its count and first page.
    std::shared_ptr<ListSource> source;
    try {
        source = querySource(Db::required(sharedDb()), sql, binds);
    } catch (const AppError& e) {
        // The pointer goes back to normal; the status text stays as it was.
        wait.restore();
        ShowError(e);
        return;
    } catch (const std::exception& e) {
        wait.restore();
        ShowError(e);
        return;
    }

    resetFieldHide(int(source->fields().size()));
    fPView& v = fPView::instance();
    v.setCursor(Qt::WaitCursor);
    v.setStitle(title);
    v.doFill(source);
    v.showViewer();
    v.setFocus();
    v.unsetCursor();
    wait.restore();
    setListStatus(QStringLiteral("就绪"));
}

} // namespace tv
