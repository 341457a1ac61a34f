/*
 * Ties a caller's object to the query window, wizard and result window that all objects share.
 * ShowGetSql clears the shared result strings, shows the query window and has its unloading signal
 * passed on as FindUnload; showWiz hands over the database and texts unless a summary is running.
 * The window pointers are guarded and own nothing.
 */
#include "ClsHZ.h"

#include "ModHZ.h"
#include "fFind.h"
#include "fPView.h"
#include "fWizHZ.h"

#include <QComboBox>

namespace tv::vuzevuz {

ClsHZ::ClsHZ() = default;

ClsHZ::~ClsHZ() {
    QObject::disconnect(findEvents_);
}

void ClsHZ::setfrmFind(QWidget* find) {
    QObject::disconnect(findEvents_);
    find_ = find;
    if (auto* f = qobject_cast<fFind*>(find))
        findEvents_ = connect(f, &fFind::unloading, this, [this](short& cancel) {
            emit FindUnload(ModHZ::sResultSQL, ModHZ::sResultWhere, cancel);
        });
}

void ClsHZ::ShowGetSql(Db& db, const QString& strT) {
    fFind* f = fFind::instance();
    f->Db = &db;
    // A deleted window leaves find_ null, so its successor gets connected, while a repeated call
    // keeps the existing connection.
    if (find_ != f)
        setfrmFind(f);
    ModHZ::sResultSQL.clear();
    ModHZ::sResultWhere.clear();
    f->ensureLoaded();
    if (!strT.isEmpty())
        f->CboView->setEditText(strT);
    f->show();
    f->raise();
    f->activateWindow();
}

void ClsHZ::showWiz(Db& db, const QString& sErrMsg, const QString& strCompany) {
    fWizHZ* w = fWizHZ::instance();
    if (w->isWorking()) {
        // A summary is being built from the database it was given: it finishes first.
        w->raise();
        return;
    }
    w->Db = &db;
    fPView* v = fPView::instance();
    lvw_ = v->Lvw;
    ModHZ::sWizErrMsg = sErrMsg;
    w->ensureLoaded();
    w->show();
    w->raise();
    ModHZ::sWizCompany = strCompany;
    view_ = v;
}

} // namespace tv::vuzevuz
