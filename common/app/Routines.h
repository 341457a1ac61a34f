#pragma once
// The small routines nearly every window uses: the common error box, the allowed-character key
// filter, the prompt-once default, combo selection by text, the active list's colours and font,
// the check marks of the list popup menu; and (with the data) the rights check, the operator
// log and list filling.

#include "AppError.h"

#include <QString>
#include <exception>
#include <functional>

class QComboBox;
class QListWidget;
class QTreeWidgetItem;
class QTreeWidget;
class QWidget;
class QObject;

namespace tv {

class AppError;
class RecordSet;

// ---- common error box ----
// By number: 364 shows nothing; 3017, 3021, 3022 and 3421 show their fixed texts; any other
// number shows the description followed by the request to call the developer.
void ShowError(int number, const QString& description);
void ShowError(const AppError& e);
// Any other failure: its text with the developer request (number 5).
void ShowError(const std::exception& e);
// Runs an action; a failure is shown through the error box. True when it finished.
bool trapped(const std::function<void()>& action);
inline const QString kCallDeveloper = QStringLiteral("如有问题，请与程序开发商联系!");

// ---- keys ----
// The key code when its character (compared in upper case) is allowed, else 0. The full-width
// "。" is turned into "." first, in the caller's variable too. Backspace (8) passes only with the flag.
int FilterKey(int& keyAscii, const QString& allowed, bool allowBackspace);
// Applies FilterKey to what is typed into a line edit (or an editable combo's edit): refused
// characters are dropped and "。" arrives as ".".
void installKeyFilter(QWidget* edit, const QString& allowed, bool allowBackspace);

// ---- prompt-once default ----
// The mark of a control ("T" once prompted), kept in its "Tag" property.
QString tagOf(const QObject* o);
void setTag(QObject* o, const QString& tag);
// Fills an empty, not yet prompted line edit or editable combo with the default, selects it,
// focuses it and marks it "T"; true when it did.
bool SetDefaultText(QWidget* control, const QString& defaultText);

// Selects the first entry equal (case-sensitive) to the combo's text; false when none is.
bool SelectComboText(QComboBox* combo);

// ---- the active list ----
// The list the shared popup menu, the export button and the colour and font choosers act on.
QTreeWidget* lvwActive();
void setLvwActive(QTreeWidget* list);

// List behaviours the popup menu shows and switches. Full-row and multiple selection are the
// view's own; grid lines and the select-on-hover behaviour are kept as properties of the list
// (the list window draws them).
bool listMultiSelect(const QTreeWidget* l);
void setListMultiSelect(QTreeWidget* l, bool on);
bool listFullRowSelect(const QTreeWidget* l);
void setListFullRowSelect(QTreeWidget* l, bool on);
bool listGridLines(const QTreeWidget* l);
void setListGridLines(QTreeWidget* l, bool on);
bool listHoverSelect(const QTreeWidget* l);
void setListHoverSelect(QTreeWidget* l, bool on);

// Sets the four check marks of the main window's list popup menu from the active list.
void SyncListMenus();
// Colour and font dialogs for the active list; a cancelled dialog changes nothing.
void ChooseListBackColor();
void ChooseListForeColor();
void ChooseListFont();

// ---- rights, operator log, lists from recordsets ----
// True when the logged-in operator holds the right; otherwise beeps and says so. When the
// database cannot be asked (the server is down), its error is shown instead and the answer is false.
bool CheckRight(const QString& right);
// Appends one row to the operator log (one transaction, tried again while the data file is busy:
// a failed write leaves no row behind);
// on failure shows the error box and "不能更新日志文件!" and returns false.
bool WriteLog(const QString& action, bool done);
// Clears the combo (list and text) and adds the field's value of every row where it is not Null,
// in order; failures are skipped. The recordset is left after its last row.
void FillComboFromRecordset(RecordSet& rs, QComboBox* combo, const QString& field);
// The same for a list box; failures (a field the recordset lacks) go to the caller.
void FillListFromRecordset(RecordSet& rs, QListWidget* list, const QString& field);
// Drops a pending edit or addition of the recordset; failures are ignored.
void CancelPendingEdit(RecordSet& rs);
// Adds the field's value of the current row (Null as "") as the item's next column.
void AddFieldSubItem(RecordSet& rs, const QString& field, QTreeWidgetItem* item);

} // namespace tv
