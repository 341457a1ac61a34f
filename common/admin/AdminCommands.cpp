#include "AdminCommands.h"

#include "AppError.h"
#include "Dialogs.h"
#include "ListTable.h"
#include "Password.h"
#include "PasswordPrompt.h"
#include "RecordSet.h"
#include "OperatorsWindow.h"
#include "Routines.h"
#include "Shared.h"
#include "fPView.h"

namespace tv::admin {

namespace {

bool adminOnly() {
    if (CurrentOperator::isAdmin())
        return true;
    msgBox(QStringLiteral("您无此权限"), Buttons::OK, Icon::Critical);
    return false;
}

} // namespace

QString operatorLogSql() {
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2")
        .arg(qid(QStringLiteral("上机日志")), qid(QStringLiteral("时间")));
}

bool operatorsMayOpen() {
    if (!CurrentOperator::isAdmin() || !CheckRight(QStringLiteral("用户管理")))
        return false;
    WriteLog(QStringLiteral("操作员授权"), true);
    return true;
}

void showOperatorLog() {
    if (!adminOnly())
        return;
    // The log grows with every day's work: it is counted and read a page at a time. A log that
    // cannot be read is told as such, never shown as an empty one.
    std::shared_ptr<ListSource> source;
    try {
        source = querySource(Db::required(Shared::cnn.get()), operatorLogSql());
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    fPView* v = nullptr;
    skipOnFailure([&] { // the viewer's own steps: the log was read, a step that fails is passed over
        v = &fPView::instance();
        v->showViewer();
    });
    if (!v)
        return;
    // Every column visible.
    skipOnFailure([&] { Shared::bFieldHide.assign(size_t(source->fields().size() + 2), false); });
    // Named before it is filled: the count line takes the title the viewer has then.
    skipOnFailure([&] { v->setStitle(QStringLiteral("上机日志")); });
    skipOnFailure([&] { v->doFill(source); }); // a page that cannot be read is shown by the viewer itself
    skipOnFailure([&] { v->setFocus(); }); // focus only
}

void deleteOperatorLog() {
    if (!adminOnly())
        return;
    try {
        if (Db::required(Shared::cnn.get()).execute(QStringLiteral("DELETE FROM %1").arg(qid(QStringLiteral("上机日志")))) > 0)
            WriteLog(QStringLiteral("删除上机日志"), true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

NewPassword newPassword(const std::optional<QString>& first, const std::optional<QString>& again) {
    if (!first || first->isEmpty())
        return NewPassword::Empty;
    // Compared as typed: blanks and letter case are part of a password.
    if (!again || *again != *first)
        return NewPassword::Mismatch;
    return NewPassword::Accepted;
}

void changePassword() {
    for (;;) {
        const std::optional<QString> typed = passwordBox(QStringLiteral("请输入新口令:"));
        std::optional<QString> again;
        if (typed && !typed->isEmpty())
            again = passwordBox(QStringLiteral("请再输入一次新口令:"));
        switch (newPassword(typed, again)) {
        case NewPassword::Empty:
            if (msgBox(QStringLiteral("口令为空,没有改变口令，重输吗?"), Buttons::YesNo, Icon::Question) ==
                Answer::Yes)
                continue;
            return;
        case NewPassword::Mismatch:
            // One slip of the finger must not leave the operator with a password he does not know.
            if (msgBox(QStringLiteral("两次输入的口令不一致,没有改变口令，重输吗?"), Buttons::YesNo,
                       Icon::Exclamation) == Answer::Yes)
                continue;
            return;
        case NewPassword::Accepted:
            break;
        }
        try {
            // Written through the shared operator recordset, so the copy the login and the change
            // of operator read holds the new password too.
            RecordSet& rs = sysUserRecordset();
            if (rs.recordCount() <= 0 || !rs.findFirst(QStringLiteral("Name"), Shared::sCZYName))
                throw AppError(ErrNo::NoCurrentRecord, QString());
            rs.setValue(QStringLiteral("Id"), password::hash(*typed));
            try {
                rs.update();
            } catch (...) {
                CancelPendingEdit(rs);
                throw;
            }
        } catch (const std::exception& e) {
            ShowError(e);
            return;
        }
        msgBox(QStringLiteral("成功改变口令!"), Buttons::OK, Icon::Information);
        return;
    }
}

} // namespace tv::admin
