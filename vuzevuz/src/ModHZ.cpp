/*
 * Holds the strings through which the windows and the ClsHZ objects exchange results and texts,
 * and the helpers around them. There is one set per process, so a later ShowGetSql or showWiz
 * replaces what an earlier call left, whichever object made it. The error box reads its suffix
 * when it is shown, and resetWindows leaves the strings untouched.
 */
#include "ModHZ.h"

#include "Dialogs.h"
#include "fFind.h"
#include "fPView.h"
#include "fWizHZ.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <dlfcn.h>

namespace tv::vuzevuz {

QString ModHZ::sResultSQL;
QString ModHZ::sResultWhere;
QString ModHZ::sWizErrMsg;
QString ModHZ::sWizCompany;

bool IsLetter(const QString& s) {
    if (s.isEmpty())
        return false;
    // The character itself, not its upper case: "ı" and "ſ" upper-case to I and S.
    const char16_t c = s.at(0).unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

int daoType(FieldKind kind) {
    switch (kind) {
    case FieldKind::Boolean:
        return DaoType::Boolean;
    case FieldKind::TinyInt:
        return DaoType::Byte;
    case FieldKind::SmallInt:
        return DaoType::Integer;
    case FieldKind::Integer:
        return DaoType::Long;
    case FieldKind::Currency:
        return DaoType::Currency;
    case FieldKind::Single:
        return DaoType::Single;
    case FieldKind::Double:
        return DaoType::Double;
    case FieldKind::Date:
    case FieldKind::DateTime:
        return DaoType::Date;
    case FieldKind::Memo:
        return DaoType::Memo;
    case FieldKind::Text:
    case FieldKind::Unknown:
        // Both kinds fall out of the switch to the Text number, 10, so an unknown field is treated
        // as text.
        break;
    }
    return DaoType::Text;
}

void DoLabel3D(QLabel* front, QLabel* shadow, QLabel* highlight, const QString& caption, short style,
               unsigned int colour, short offset) {
    front->hide();
    shadow->hide();
    highlight->hide();
    const QString text = caption.isEmpty() ? front->text() : caption;
    for (QLabel* l : {front, shadow, highlight})
        l->setText(text);
    // The colour comes in the original's BGR order (&HFF0000 is blue).
    const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    front->setAutoFillBackground(false);
    front->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(c.name()));
    shadow->setStyleSheet(QStringLiteral("background: transparent; color: #808080;"));
    highlight->setStyleSheet(QStringLiteral("background: transparent; color: #ffffff;"));
    for (QLabel* l : {shadow, highlight}) {
        l->setFont(front->font());
        l->setAlignment(front->alignment());
        l->resize(front->size());
    }
    // With the front label at (10, 10) and an offset of 2, style 1 puts the shadow at (12, 12) and
    // the highlight at (8, 8); style 2 swaps the two. Other styles leave both where they were.
    const QPoint at = front->pos();
    const QPoint d(offset, offset);
    if (style == 1) {
        shadow->move(at + d);
        highlight->move(at - d);
    } else if (style == 2) {
        shadow->move(at - d);
        highlight->move(at + d);
    }
    shadow->show();
    highlight->show();
    front->show();
    // Showing a label does not change the stacking order, so the front one has to be raised above
    // its two copies.
    front->raise();
}

void showLibraryError(const QString& description, const QString& title, bool withBeep) {
    if (withBeep)
        beep();
    // Nothing is put between the two texts, so the suffix must bring its own space or line break.
    msgBox(description + ModHZ::sWizErrMsg, Buttons::OK, Icon::Critical, title);
}

QString libraryFolder() {
    Dl_info info{};
    // Looks up which loaded file contains this very function; without a usable name the program's
    // folder is returned.
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void resetWindows() {
    // Deleting the query window nulls the guarded pointers to it, which makes the next ShowGetSql
    // connect to the new one.
    delete fFind::existing();
    delete fWizHZ::existing();
    delete fPView::existing();
}

} // namespace tv::vuzevuz
