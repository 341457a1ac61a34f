#pragma once
// The query-builder and summary library as its callers see it: one abstract class, created from
// libvuzevuz.so in the program folder.
//
//   auto hz = tv::createVuzEvuz(programFolder);      // throws tv::AppError when missing
//   QObject::connect(hz.get(), &tv::clsHZ::FindUnload, ...);
//   hz->ShowGetSql(db);                              // the query window, modeless
//   hz->showWiz(db, errText, company);               // the summary wizard, modeless
//
// The query window, the wizard and the result window exist once per process and are shared by all
// objects; an object receives FindUnload for every close of the query window for as long as it
// lives after its ShowGetSql call. Link the caller with the target vuzevuzapi.

#include "AppError.h"

#include <QObject>
#include <QString>
#include <memory>

class QTreeWidget;
class QWidget;

namespace tv {

class Db;

class clsHZ : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~clsHZ() override;

    // The result window's list and the result window; set by showWiz, otherwise null.
    virtual QTreeWidget* Lvw() const = 0;
    virtual void setLvw(QTreeWidget* lvw) = 0;
    virtual QWidget* fView() const = 0;
    virtual void setfView(QWidget* view) = 0;
    // The query window; set by ShowGetSql. Its table box is the child "CboView" (a QComboBox);
    // its caption is the window title.
    virtual QWidget* frmFind() const = 0;
    virtual void setfrmFind(QWidget* find) = 0;

    // Shows the summary wizard over `db`, modeless. `sErrMsg` is put behind the library's error
    // descriptions and handed to the export library; `strCompany` is printed on the summary.
    virtual void showWiz(Db& db, const QString& sErrMsg = QString(),
                         const QString& strCompany = QString()) = 0;
    // Shows the query window over `db`, modeless; with `strT` that table is chosen at once.
    virtual void ShowGetSql(Db& db, const QString& strT = QString()) = 0;

    // The query window's table box text (the table of the statement), or empty.
    QString findTable() const;

signals:
    // Raised each time the query window unloads, while it is still loaded: the whole SELECT and
    // its WHERE part (both empty when nothing was built). A handler that sets Cancel non-zero keeps
    // the window open.
    void FindUnload(const QString& sAllSQL, const QString& sQureySql, short& Cancel);
};

// Name of the factory the library exports.
inline constexpr const char* kVuzEvuzFactory = "vuzevuz_create";
using VuzEvuzFactory = clsHZ* (*)();

// Creates a clsHZ from libvuzevuz.so in the given folder. A missing or unusable library throws
// AppError, which reaches the caller's error handling. The library stays loaded for the life of
// the process (its windows outlive the objects).
std::unique_ptr<clsHZ> createVuzEvuz(const QString& programFolder);

} // namespace tv
