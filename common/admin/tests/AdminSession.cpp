/*
 * Lends the tests a logged-in program without its start-up. open() hands the connection to Shared,
 * builds the recordsets on it and sends modal windows to the queue filled by onModal(); close()
 * takes this down again. addOperator() and logRows() work on the tables by SQL.
 */
#include "AdminSession.h"

#include "Db.h"
#include "Modal.h"
#include "Password.h"
#include "RecordSet.h"
#include "Shared.h"
#include "fPView.h"

#include <QMenuBar>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace admintest {

using namespace tv;

OperatorFrame::OperatorFrame() {
    QMenu* system = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    mnuCZY = addItem(system, QStringLiteral("mnuCZY"), QStringLiteral("操作员 &U"));
}

void AdminSession::open(std::unique_ptr<Db> connection) {
    Shared::cnn = std::move(connection);
    Db& c = *Shared::cnn;
    Shared::rsSysUser = std::make_unique<RecordSet>(RecordSet::openTable(c, QStringLiteral("SysUser")));
    Shared::rsSystem = std::make_unique<RecordSet>(RecordSet::openTable(c, QStringLiteral("System")));
    // The condition is never true, so this recordset starts empty whatever the log holds;
    // logRows() reads the table itself.
    Shared::rsLog = std::make_unique<RecordSet>(c, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"),
                                                QVariantList{}, QStringLiteral("上机日志"));
    Shared::sCZYName = kAdminName;
    Shared::iOpenForms = 0;
    setModalHook([this](QDialog& d) {
        ASSERT_FALSE(modals_.empty()) << "unexpected modal window " << d.objectName().toStdString();
        // Taken off the queue before it runs, so a step that opens another modal window finds the
        // next step in front.
        auto step = std::move(modals_.front());
        modals_.pop_front();
        step(d);
    });
}

void AdminSession::close() {
    setModalHook({});
    if (fPView::exists())
        delete &fPView::instance();
    Shared::closeData();
    Shared::sCZYName.clear();
    // An EXPECT, so that the queue is still cleared after a failure.
    EXPECT_TRUE(modals_.empty()) << "modal windows expected but not shown";
    modals_.clear();
}

void addOperator(Db& db, const QString& name, const QString& password, const QStringList& rights, bool plain) {
    QStringList cols = {QStringLiteral("\"Name\""), QStringLiteral("\"Id\"")};
    QStringList marks = {QStringLiteral("?"), QStringLiteral("?")};
    QVariantList binds = {name, plain ? password : password::hash(password)};
    // Column, mark and value are added together: one right gives three of each.
    for (const QString& r : rights) {
        cols << qid(r);
        marks << QStringLiteral("?");
        binds << db.bindBool(true);
    }
    db.execute(QStringLiteral("INSERT INTO \"SysUser\" (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
               binds);
    // The insert went past the recordset, which would not show the new row otherwise.
    if (Shared::rsSysUser)
        Shared::rsSysUser->requery();
}

std::vector<LogRow> logRows(Db& db) {
    std::vector<LogRow> rows;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT \"操作员\", \"操作\", \"是否完成\" FROM \"上机日志\" ORDER BY \"时间\""));
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), Db::readBool(q.value(2))});
    return rows;
}

} // namespace admintest
