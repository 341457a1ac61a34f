/*
 * Takes a table from a tree widget or from ready lists, puts it in the shared export state and
 * shows the output window. Both entry methods keep one order: refuse a table without column names,
 * fill outState(), then call DataOut::showInstance(), because the window gets its table through
 * that state. Failures caught on the way become a critical message and the result false.
 */
#include "MirrelObject.h"

#include "AppError.h"
#include "DataOut.h"
#include "Dialogs.h"
#include "OutState.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>

namespace tv::mirrel {

namespace {

void showCritical(const QString& text) { msgBox(text, Buttons::OK, Icon::Critical, libraryTitle()); }

} // namespace

bool MirrelObject::DataOutWhithListView(int, const QString& sSavePath, const QString& sFileName)
{
    try {
        // The pointer is null when no tree was set or the tree has been destroyed since.
        QTreeWidget* lvw = lvw_.data();
        if (!lvw)
            throw AppError(91, QStringLiteral("对象变量或 With 块变量未设置"));
        const int n = lvw->headerItem() ? lvw->columnCount() : 0;
        if (n == 0) {
            showCritical(QStringLiteral("无内容字段(无列名)"));
            return false;
        }
        if (n > 32767 || lvw->topLevelItemCount() > 32767)
            throw AppError(6, QStringLiteral("溢出"));
        QStringList names;
        for (int c = 0; c < n; ++c)
            names << lvw->headerItem()->text(c);
        QStringList cells;
        // Top-level items are flattened row after row, so cell (r, c) lands at index r * n + c:
        // with 3 columns, row 1 column 2 is cell 5. Child items are not visited.
        for (int r = 0; r < lvw->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* it = lvw->topLevelItem(r);
            for (int c = 0; c < n; ++c)
                cells << it->text(c); // a cell never set gives the empty text
        }
        outState().reset(names, cells, sSavePath, sFileName, strErrmsg_);
        DataOut::showInstance();
        return true;
    } catch (const AppError& e) {
        showCritical(e.description());
    } catch (const std::exception& e) {
        showCritical(QString::fromStdString(e.what()));
    }
    return false;
}

bool MirrelObject::Mirrel(const QString&, const QStringList& cNme, const QStringList& cText,
                          const QString& sSavePath, const QString& sFileName)
{
    try {
        // Without names there is no table to write.
        if (cNme.isEmpty()) {
            showCritical(QStringLiteral("无内容字段(无列名)"));
            return false;
        }
        outState().reset(cNme, cText, sSavePath, sFileName, strErrmsg_);
        DataOut::showInstance();
        return true;
    } catch (const std::exception& e) {
        showCritical(QString::fromStdString(e.what()));
    }
    return false;
}

} // namespace tv::mirrel

// C linkage keeps the exported name unmangled, so a loader can find it by name. The object comes
// from new and no pointer to it is kept here.
extern "C" Q_DECL_EXPORT tv::MirrelApi* mirrel_create() { return new tv::mirrel::MirrelObject; }
