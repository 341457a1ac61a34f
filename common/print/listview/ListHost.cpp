/*
 * Passes the list windows' requests on to the main window and to the values kept in Shared. The
 * main window is looked up at each call, so the progress bar and MDI area come back null while
 * there is none. The rest sizes columns from a sample of rows and lets a long fill yield: the fill
 * asks due() as it goes and calls run() when that is true.
 */
#include "ListHost.h"

#include "GridPrinter.h"
#include "Routines.h"
#include "Shared.h"
#include "WindowFit.h"
#include "MainFrame.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>

namespace tv {

void setListStatus(const QString& text) { setStatus(text); }

QString listStatus()
{
    QLabel* p = pnlStatus();
    return p ? p->text() : QString();
}

void setProgressStep(double step) { Shared::sngPrbStep = step; }

QProgressBar* listProgressBar()
{
    MainFrame* m = MainFrame::instance();
    return m ? m->Prb : nullptr;
}

QWidget* listMainWindow() { return MainFrame::instance(); }

QMdiArea* listMdiArea()
{
    MainFrame* m = MainFrame::instance();
    return m ? m->mdiArea : nullptr;
}

void popUpListMenu(QTreeWidget* list)
{
    MainFrame* m = MainFrame::instance();
    if (m && m->mnuPopMenu)
        m->mnuPopMenu->popup(QCursor::pos());
}

void setActiveList(QTreeWidget* list) { setLvwActive(list); }
QTreeWidget* activeList() { return lvwActive(); }

QString listTag(const QTreeWidget* list) { return list ? tagOf(list) : QString(); }
void setListTag(QTreeWidget* list, const QString& tag)
{
    if (list)
        setTag(list, tag);
}

std::vector<bool>& bFieldHide() { return Shared::bFieldHide; }

// Also discards the old flags. Five fields give seven flags, positions 0 to 6; a count of -2 or
// less gives none.
void resetFieldHide(int fieldCount) { Shared::bFieldHide.assign(std::size_t(qMax(0, fieldCount + 2)), false); }

QString& sToListFrom() { return Shared::sToListFrom; }

GridPrinter& printHelper()
{
    // Made on first use and then shared, so properties set by one caller are still set for the
    // next.
    if (!Shared::PrintHelper)
        Shared::PrintHelper = std::make_unique<GridPrinter>();
    return *Shared::PrintHelper;
}

RecordSet* printSetupRecordset() { return Shared::rsPrintSetup.get(); }
bool outOption() { return Shared::bOutOption; }
QString operatorName() { return Shared::sCZYName; }
Db* sharedDb() { return Shared::cnn.get(); }

int rowsOnScreen(const QTreeWidget* list)
{
    const int lineHeight = QFontMetrics(list->font()).height();
    const QScreen* screen = list->screen();
    if (lineHeight <= 0 || !screen)
        return 60;
    // The extra row covers one partly visible: 1040 / 17 is 61, so 62.
    return screen->availableGeometry().height() / lineHeight + 1;
}

int roughTextWidth(const QString& text)
{
    int w = 0;
    // Counts UTF-16 units: "甲12" is 2 + 1 + 1 = 4, and a character stored as a surrogate pair
    // counts 4.
    for (const QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

void fitColumnsToScreen(QTreeWidget* list)
{
    if (!list)
        return;
    QHeaderView* header = list->header();
    const ColumnMeasure measure(list);
    const int rows = std::min(list->topLevelItemCount(), rowsOnScreen(list));
    for (int c = 0; c < list->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        int widest = 0;
        QString text;
        for (int r = 0; r < rows; ++r) {
            QString t = list->topLevelItem(r)->text(c);
            // The cheap estimate picks one text per column, the first of equals, and only that one
            // is measured properly.
            const int w = roughTextWidth(t);
            if (w > widest) {
                widest = w;
                text = std::move(t);
            }
        }
        widenColumn(list, c, widest > 0 ? measure.capped(measure.cell(text)) : 0);
    }
}

FillYield::FillYield() : last_(QDateTime::currentMSecsSinceEpoch()) {}

bool FillYield::due() const { return QDateTime::currentMSecsSinceEpoch() - last_ >= 40; }

void FillYield::run()
{
    QCoreApplication::processEvents();
    // Taken after the events, so that time spent handling them does not count towards the next 40
    // ms.
    last_ = QDateTime::currentMSecsSinceEpoch();
}

} // namespace tv
