#pragma once
// What the hand tools that open the program's windows without its start-up share: Chinese text in
// the CJK face, the shared connection opened with the recordsets the login leaves open, the events
// a step leaves behind let through before the next, and a main window worked by hand as an
// operator.

#include "Db.h"
#include "MainFrame.h"
#include "RecordSet.h"
#include "Shared.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTimer>
#include <memory>

namespace tvtools {

// The application's face with Noto Sans CJK SC behind it, so that Chinese text is drawn in the
// same face on every machine.
inline void useCjkFont()
{
    QFont f = QApplication::font();
    f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
}

// A whole table as a recordset of the connection (SysUser, System, 用户类型, ...).
inline std::unique_ptr<tv::RecordSet> openTable(tv::Db& db, const QString& table)
{
    return std::make_unique<tv::RecordSet>(tv::RecordSet::openTable(db, table));
}

// The session log of the connection, opened empty for appending, as the login opens it.
inline void openLog(tv::Db& db)
{
    tv::Shared::rsLog = std::make_unique<tv::RecordSet>(db, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"),
                                                        QVariantList{}, QStringLiteral("上机日志"));
}

// The shared connection with its operators' table and the session log, as the login leaves them.
inline void openSession(std::unique_ptr<tv::Db> db)
{
    tv::Shared::cnn = std::move(db);
    tv::Shared::rsSysUser = openTable(*tv::Shared::cnn, QStringLiteral("SysUser"));
    openLog(*tv::Shared::cnn);
}

// Five rounds of the events a click, a show or a close leaves to be laid out and painted.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The main window worked by hand as the operator named in argv[at] (the administrator when none
// is): his name in the status bar, the operators' command open to him when he is the
// administrator, and the menu command named in argv[at + 1], if any, run once the window shows.
// The exit code of the event loop, the connection closed after it.
inline int runAsOperator(tv::MainFrame& main, int argc, char** argv, int at)
{
    tv::Shared::sCZYName = argc > at ? QString::fromLocal8Bit(argv[at]) : tv::kAdminName;
    main.panel(3)->setText(tv::Shared::sCZYName);
    if (QAction* czy = main.action(QStringLiteral("mnuCZY")))
        czy->setEnabled(tv::CurrentOperator::isAdmin());
    main.show();
    if (argc > at + 1) {
        const QString command = QString::fromLocal8Bit(argv[at + 1]);
        QTimer::singleShot(300, &main, [&main, command] { main.runCommand(command); });
    }
    const int rc = QApplication::exec();
    tv::closeConnection();
    return rc;
}

} // namespace tvtools
