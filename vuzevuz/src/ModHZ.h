#pragma once
// Library-wide state and helpers of the query and summary library.

#include "Db.h"

#include <QString>

class QLabel;

namespace tv::vuzevuz {

// Strings shared by the windows and every clsHZ object.
struct ModHZ {
    static QString sResultSQL;   // SELECT built by the query window; empty after a cancel
    static QString sResultWhere; // its WHERE part
    static QString sWizErrMsg;   // put behind error descriptions; handed to the export library
    static QString sWizCompany;  // organisation printed on the summary
};

// True when the first character of `s` is one of the 26 Latin letters in either case ("ı" and "ſ",
// which upper-case to I and S, are not).
bool IsLetter(const QString& s);

// Field type numbers of the original data engine, by which the windows decide what a field allows.
namespace DaoType {
constexpr int Boolean = 1;
constexpr int Byte = 2;
constexpr int Integer = 3;
constexpr int Long = 4;
constexpr int Currency = 5;
constexpr int Single = 6;
constexpr int Double = 7;
constexpr int Date = 8;
constexpr int Text = 10;
constexpr int Memo = 12;
constexpr int Float = 21;
} // namespace DaoType

int daoType(FieldKind kind);

// Embossed (style 1) or engraved (style 2) title from three stacked labels of one parent.
// An empty caption keeps the front label's own text.
void DoLabel3D(QLabel* front, QLabel* shadow, QLabel* highlight, const QString& caption, short style,
               unsigned int colour, short offset);

// The library's box for an unexpected error: the description, then sWizErrMsg; critical icon.
void showLibraryError(const QString& description, const QString& title = QString(), bool withBeep = false);

// The folder of the library file (the program folder when the library is linked in).
QString libraryFolder();

// Drops the shared windows (tests start each case from fresh windows).
void resetWindows();

} // namespace tv::vuzevuz
