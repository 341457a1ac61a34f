#include "ListHost.h"

#include "GridPrinter.h"
#include "Routines.h"
#include "Shared.h"
#include "MainFrame.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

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

void resetFieldHide(int fieldCount) { Shared::bFieldHide.assign(std::size_t(qMax(0, fieldCount + 2)), false); }

QString& sToListFrom() { return Shared::sToListFrom; }

GridPrinter& printHelper()
{
    if (!Shared::PrintHelper)
        Shared::PrintHelper = std::make_unique<GridPrinter>();
    return *Shared::PrintHelper;
}

RecordSet* printSetupRecordset() { return Shared::rsPrintSetup.get(); }
bool outOption() { return Shared::bOutOption; }
QString operatorName() { return Shared::sCZYName; }
Db* sharedDb() { return Shared::cnn.get(); }

FillYield::FillYield() : last_(QDateTime::currentMSecsSinceEpoch()) {}

bool FillYield::due() const { return QDateTime::currentMSecsSinceEpoch() - last_ >= 40; }

void FillYield::run()
{
    QCoreApplication::processEvents();
    last_ = QDateTime::currentMSecsSinceEpoch();
}

} // namespace tv
