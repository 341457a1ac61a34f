/*
 * Resolves the surroundings of the tariff editors at the moment of each call: a hook that is set
 * wins, an empty one falls back to the program's shared value. Replacing a hook therefore also
 * reaches editors already open.
 */
#include "TariffEnv.h"

#include "Routines.h"
#include "ServerShared.h"
#include "Shared.h"
#include "fMain.h"

#include <QWidget>

namespace tv::kalmor {

TariffEnv& tariffEnv() {
    static TariffEnv env;
    return env;
}

// Null while neither a hook nor the shared connection supplies one, so callers must test it.
Db* envDb() {
    return tariffEnv().cnn ? tariffEnv().cnn() : Shared::cnn.get();
}

RecordSet* envUserTypes() {
    return tariffEnv().rsUserType ? tariffEnv().rsUserType() : ServerShared::rsUserType.get();
}

bool envWriteLog(const QString& action, bool done) {
    return tariffEnv().writeLog ? tariffEnv().writeLog(action, done) : WriteLog(action, done);
}

void tariffEnvOpenForms(int delta) {
    if (tariffEnv().openForms)
        tariffEnv().openForms(delta);
    else
        Shared::iOpenForms += delta;
}

void tariffEnvShowChild(QWidget* w) {
    if (tariffEnv().showChild)
        tariffEnv().showChild(w);
    else
        w->show();
}

QWidget* envMainWindow() {
    return tariffEnv().mainWindow ? tariffEnv().mainWindow() : static_cast<QWidget*>(fMain::instance());
}

} // namespace tv::kalmor
