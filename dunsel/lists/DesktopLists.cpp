#include "DesktopLists.h"

#include "AppError.h"
#include "ListHost.h"
#include "Routines.h"
#include "fToList.h"

#include <QMdiSubWindow>

namespace tv::dunsel {

EditionWords desktopListWords()
{
    EditionWords w;
    // The paid-mode search names the billing state "计费中": a yes/no column under another name.
    const CellWord billingAsked{QStringLiteral("计费中"), QStringLiteral("是"), QStringLiteral("否")};
    w.fill = {{QStringLiteral("性别"), QStringLiteral("女"), QStringLiteral("男")},
              {QStringLiteral("计费状态"), QStringLiteral("计费中"), QStringLiteral("已报停")}, billingAsked};
    w.viewer = {{QStringLiteral("计费状态"), QStringLiteral("计费中"), QStringLiteral("已报停")}, billingAsked};
    return w;
}

void DesktopViewer::close(fPView& viewer)
{
    // A column chooser still open on the viewer would otherwise apply its choice to a new, empty one.
    if (fToList* chooser = fToList::current(); chooser && sToListFrom() == u"fPView")
        chooser->CmdCanCel_Click();
    viewer.unload();
}

void installDesktopLists()
{
    setEditionWords(desktopListWords());
    fPView::setEdition(std::make_shared<DesktopViewer>());
}

void ShowQueryResult(Db& db, const QString& sSql, const QString& sTitle, const QVariantList& binds)
{
    std::shared_ptr<ListSource> source;
    try {
        source = querySource(db, sSql, binds);
    } catch (const AppError& e) {
        ShowError(e);
        return;
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    resetFieldHide(int(source->fields().size()));
    fPView& v = fPView::instance();
    v.setCursor(Qt::WaitCursor);
    v.setStitle(sTitle);
    v.doFill(source);
    // Shown even for an empty result, so the clerk sees the count 0 under the title.
    v.showViewer();
    v.setFocus();
    v.unsetCursor();
}

} // namespace tv::dunsel
