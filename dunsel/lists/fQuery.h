#pragma once
// "查询报表": the tables and saved queries of the data file. Shows any of them in the list viewer,
// prints or previews its own list, deletes saved queries and makes new ones: the query library's
// builder gives the table and the conditions, the column chooser (its "IsQuery" mode) the fields,
// and an input box the name. One window per process, inside the main window. Closing it closes
// the query builder it opened.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QMdiSubWindow;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class Db;
class clsHZ;

class fQuery : public QWidget {
    Q_OBJECT
public:
    // Makes a new query-library object (the program: createVuzEvuz on its own folder).
    using HZFactory = std::function<std::unique_ptr<clsHZ>()>;

    // Works on `db` (the data file's connection) until it is closed.
    fQuery(Db& db, HZFactory factory, QWidget* parent = nullptr);
    ~fQuery() override;

    // The loaded window, or null.
    static fQuery* current();

    // Lists the tables and saved queries. False (after the error box) when the file cannot be read:
    // the caller then closes the window.
    bool Form_Load();

    // Asks, then deletes the saved query of the entry. False for No or a failure.
    bool doDel(QTreeWidgetItem* Item);
    // The column chooser's confirmed fields: asks the name and stores the query.
    void doBuildQurey(const QStringList& fields);
    // The query builder closed: with a WHERE part, the column chooser opens over its table.
    void P_FindUnload(const QString& sAllSQL, const QString& sQureySql, short& Cancel);

    void cmdRun_Click();
    void cmdNew_Click();
    void cmdDel_Click();
    void cmdPrint_Click();
    void cmdPV_Click();
    void cmdClose_Click();
    void Lvw_Click();

    // Closes the query builder this window opened (without storing anything) and this window; the
    // data file is about to be closed.
    void unloadForDataClose();

    // The fields of the table chosen in the builder, for the column chooser.
    QStringList R;
    // The builder object of the current creation.
    std::unique_ptr<clsHZ> P;

    QTreeWidget* Lvw = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdNewTable = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPV = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void addEntry(const QString& name, bool query);
    void closeBuilder();
    void activated();

    Db& db_;
    HZFactory factory_;
    QString sWhere_;
    bool closing_ = false;
    bool activationHooked_ = false;
};

} // namespace tv
