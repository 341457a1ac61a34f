/*
 * Builds one INSERT for the log table and runs it on the caller's connection, binding flag and
 * time in the form the backend takes.
 */
#include "OperatorLog.h"

#include "Clock.h"
#include "Db.h"

namespace tv {

void appendLogRow(Db& db, const QString& who, const QString& action, bool done) {
    db.execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                   .arg(qid(QStringLiteral("上机日志")), qid(QStringLiteral("操作员")), qid(QStringLiteral("操作")),
                        qid(QStringLiteral("是否完成")), qid(QStringLiteral("时间"))),
               {who, action, db.bindBool(done), db.bindDateTime(Clock::now())});
}

} // namespace tv
