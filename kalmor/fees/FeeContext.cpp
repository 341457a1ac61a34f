/*
 * Keeps one process-wide set of callbacks and routes the fee windows' calls through it. Each
 * wrapper tests its callback on every call, so callbacks may be set or replaced at any time; an
 * empty one leads to a null, empty or false result, or to a dialog, window or print job made here.
 */
#include "FeeContext.h"

#include <QWidget>

#include "AppError.h"
#include "Db.h"
#include "Dialogs.h"
#include "TblPrint.h"

namespace tv::kalmor {

FeeContext& context()
{
    static FeeContext c;
    return c;
}

Db* contextDb()
{
    return context().db ? context().db() : nullptr;
}

Db& contextDatabase()
{
    // A missing callback and a callback that returns null both arrive here as a null pointer.
    return Db::required(contextDb());
}

QString operatorName()
{
    return context().operatorName ? context().operatorName() : QString();
}

bool checkRight(const QString& right)
{
    if (context().checkRight)
        return context().checkRight(right);
    tv::beep();
    msgBox(QStringLiteral("对不起，您无'") + right + QStringLiteral("'权限!请通过管理员为您设置该权限!"), Buttons::OK,
           Icon::Critical);
    return false;
}

bool writeLog(const QString& action, bool done)
{
    return context().writeLog ? context().writeLog(action, done) : false;
}

void showError(const std::exception& e)
{
    if (context().showError) {
        context().showError(e);
        return;
    }
    // An AppError supplies its own description, other exceptions their what() text read as UTF-8.
    // A Silent error ends without a box, but only in this fallback: an installed handler is given
    // it too and must deal with it itself.
    const auto* app = dynamic_cast<const AppError*>(&e);
    QString text = app ? app->description() : QString::fromUtf8(e.what());
    if (app && app->number() == ErrNo::Silent)
        return;
    msgBox(text + QStringLiteral("如有问题，请与程序开发商联系!"), Buttons::OK, Icon::Exclamation);
}

void setStatus(const QString& text)
{
    if (context().status)
        context().status(text);
}

QWidget* mainWindow()
{
    return context().mainWindow ? context().mainWindow() : nullptr;
}

} // namespace tv::kalmor

namespace tv::kalmor {

void printReceipt(const QVariantList& values, bool preview)
{
    if (context().printReceipt) {
        context().printReceipt(values, preview);
        return;
    }
    printJob(3, values, preview);
}

void printReceiptBatch(const QList<QVariantList>& receipts)
{
    if (context().printReceiptBatch) {
        context().printReceiptBatch(receipts);
        return;
    }
    if (context().printReceipt) { // a program that prints receipts its own way gets them one by one
        for (const QVariantList& r : receipts)
            context().printReceipt(r, false);
        return;
    }
    // Reached only when neither receipt callback is set; the layout is the one printReceipt uses.
    printJobs(3, receipts);
}

} // namespace tv::kalmor

namespace tv::kalmor {

void showInMain(QWidget* window)
{
    if (context().showInMain)
        context().showInMain(window);
    else
        window->show();
}

} // namespace tv::kalmor
