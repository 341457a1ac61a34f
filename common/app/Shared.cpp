#include "Shared.h"

#include "GridPrinter.h"
#include "SystemPrinter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPrinter>

namespace tv {

std::unique_ptr<Db> Shared::cnn;
std::unique_ptr<RecordSet> Shared::rsSysUser;
std::unique_ptr<RecordSet> Shared::rsLog;
std::unique_ptr<RecordSet> Shared::rsSystem;
std::unique_ptr<RecordSet> Shared::rsPrintSetup;
QString Shared::sCZYName;
int Shared::iOpenForms = 0;
std::vector<bool> Shared::bFieldHide;
double Shared::sngPrbStep = 0;
bool Shared::bOutOption = false;
QString Shared::sToListFrom;
std::unique_ptr<GridPrinter> Shared::PrintHelper;

std::function<void()>& Shared::editionCloser() {
    static std::function<void()> f;
    return f;
}

std::function<void()>& Shared::editionReleaser() {
    static std::function<void()> f;
    return f;
}

void Shared::closeData() {
    try {
        if (editionCloser())
            editionCloser()();
    } catch (...) {
        // closing writes nothing: the recordsets and the connection below close all the same
    }
    // Recordsets first: they refer to their connection.
    rsSysUser.reset();
    rsLog.reset();
    rsSystem.reset();
    rsPrintSetup.reset();
    try {
        if (cnn)
            cnn->close();
    } catch (...) {
        // closing writes nothing: the connection is dropped all the same
    }
    cnn.reset();
    try {
        if (editionReleaser())
            editionReleaser()();
    } catch (...) {
        // giving up the data file's lock: the system frees it with the program at the latest
    }
}

bool CurrentOperator::hasRight(const QString& right) {
    if (!Shared::cnn || right.isEmpty())
        return false;
    Db& db = *Shared::cnn;
    const QString table = QStringLiteral("SysUser");
    // A right the table has no column for is not held. Whether the database answered at all is
    // another matter: its failure goes to the caller, it is no missing right.
    if (db.columnKind(table, right) == FieldKind::Unknown)
        return false;
    const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(qid(right), qid(table), qid(QStringLiteral("Name"))),
                                 {Shared::sCZYName});
    if (!v.isValid() || v.isNull())
        return false;
    return Db::readBool(v);
}

namespace {
QPointer<QLabel>& statusLabel() {
    static QPointer<QLabel> l;
    return l;
}
QString& folderOverride() {
    static QString f;
    return f;
}
} // namespace

QLabel* pnlStatus() {
    return statusLabel().data();
}
void setPnlStatus(QLabel* label) {
    statusLabel() = label;
}
void setStatus(const QString& text) {
    if (QLabel* l = pnlStatus())
        l->setText(text);
}

QString programFolder() {
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}
void setProgramFolder(const QString& folder) {
    folderOverride() = folder;
}

QPrinter* sharedPrinter() {
    // The printer the forms print on: one printer for the whole program.
    return &SystemPrinter::printer();
}

ListExporter& listExporter() {
    static ListExporter e;
    return e;
}

void closeConnection() {
    try {
        Shared::closeData();
    } catch (...) {
        // closing writes nothing; closeData passes over a failing step itself and goes on with the next
    }
}

} // namespace tv
