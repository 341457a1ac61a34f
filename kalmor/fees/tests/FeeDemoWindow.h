#pragma once
// What the fee module's hand tools share: a bare main window (an MDI area, a status line that
// starts at "就绪") that is the parent of every dialog, the receipts printed into a PDF file in the
// server edition's forms, and the fee module working on a data file for "管理员", who holds every
// right.

#include "Db.h"
#include "Dialogs.h"
#include "FeeContext.h"
#include "Settings.h"
#include "ServerEdition.h"
#include "SystemPrinter.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPrinter>
#include <QStatusBar>

class FeeDemoWindow {
public:
    QMainWindow main;
    QMdiArea* mdi = new QMdiArea;
    QLabel* status = new QLabel(QStringLiteral("就绪"));

    FeeDemoWindow(tv::Db& db, const QString& receipts)
    {
        main.setWindowTitle(tv::kAppName);
        main.setCentralWidget(mdi);
        main.statusBar()->addWidget(status, 1);
        tv::QtDialogs::setParentWidget(&main);
        tv::kalmor::installServerEdition(); // the receipt is a form of the edition, as the program installs it

        QPrinter& printer = tv::SystemPrinter::printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(receipts);

        tv::kalmor::FeeContext& c = tv::kalmor::context();
        c.db = [&db] { return &db; };
        c.operatorName = [] { return QStringLiteral("管理员"); };
        c.checkRight = [](const QString&) { return true; };
        c.status = [label = status](const QString& t) { label->setText(t); };
        c.mainWindow = [this] { return &main; };
    }
};
