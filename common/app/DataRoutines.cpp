#include "Routines.h"

#include "AppError.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Shared.h"
#include "Transaction.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidgetItem>

namespace tv {

bool CheckRight(const QString& right) {
    bool granted = false;
    try {
        granted = CurrentOperator::hasRight(right);
    } catch (const std::exception& e) {
        // The question could not be asked: say what went wrong, not that the right is missing.
        ShowError(e);
        return false;
    }
    if (!granted) {
        beep();
        msgBox(QStringLiteral("对不起，您无'") + right + QStringLiteral("'权限!请通过管理员为您设置该权限!"),
               Buttons::OK, Icon::Critical);
    }
    return granted;
}

bool WriteLog(const QString& action, bool done) {
    try {
        if (!Shared::rsLog || !Shared::cnn)
            throw AppError(91, QStringLiteral("日志文件没有打开"));
        RecordSet& rs = *Shared::rsLog;
        const QDateTime now = Clock::now();
        Shared::cnn->writeTransaction([&] {
            // A row left pending by an earlier failed write is filled again, not doubled.
            if (rs.editMode() != EditMode::Adding) {
                CancelPendingEdit(rs);
                rs.addNew();
            }
            rs.setValue(QStringLiteral("操作员"), Shared::sCZYName);
            rs.setValue(QStringLiteral("操作"), action);
            rs.setValue(QStringLiteral("是否完成"), done);
            rs.setValue(QStringLiteral("时间"), now);
            rs.update();
        });
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        msgBox(QStringLiteral("不能更新日志文件!"), Buttons::OK, Icon::Critical);
    }
    return false;
}

void FillComboFromRecordset(RecordSet& rs, QComboBox* combo, const QString& field) {
    try {
        combo->clear();
        combo->setEditText(QString());
    } catch (...) {
        // emptying the box only: the rows are read into it below
    }
    try {
        if (rs.recordCount() <= 0)
            return;
        rs.moveFirst();
    } catch (...) {
        return;
    }
    while (true) {
        try {
            if (rs.eof())
                break;
        } catch (...) {
            break;
        }
        try {
            const QVariant v = rs.value(field);
            if (!v.isNull())
                combo->addItem(rs.text(field));
        } catch (...) {
            // the rows are held: a value fails only for a field the set lacks, and that entry is left out
        }
        try {
            rs.moveNext();
        } catch (...) {
            break;
        }
    }
}

void FillListFromRecordset(RecordSet& rs, QListWidget* list, const QString& field) {
    list->clear();
    if (rs.recordCount() <= 0)
        return;
    rs.moveFirst();
    while (!rs.eof()) {
        const QVariant v = rs.value(field);
        if (!v.isNull())
            list->addItem(rs.text(field));
        rs.moveNext();
    }
}

void CancelPendingEdit(RecordSet& rs) {
    try {
        if (rs.editMode() != EditMode::None)
            rs.cancelUpdate();
    } catch (...) {
        // the pending row is dropped in memory only: nothing is read or written here
    }
}

void AddFieldSubItem(RecordSet& rs, const QString& field, QTreeWidgetItem* item) {
    const QString text = rs.isNull(field) ? QString() : rs.text(field);
    int col = item->columnCount();
    if (col == 0)
        col = 1; // the item's own text is column 0
    item->setText(col, text);
}

} // namespace tv
