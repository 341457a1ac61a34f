// The duplicate checker: one window; it takes no arguments and ends when the window closes.

#include "Dialogs.h"
#include "Form1.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quostin"));
    // Chinese texts need a CJK face wherever the desktop's default lacks one.
    QFont f = QApplication::font();
    f.setFamilies({f.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);

    tv::Form1 form;
    tv::QtDialogs::setParentWidget(&form);
    form.Form_Load();
    form.show();
    const int rc = app.exec();
    tv::QtDialogs::setParentWidget(nullptr);
    return rc;
}
