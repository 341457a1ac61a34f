#pragma once
// The column chooser: which fields of a list are shown as columns (and, for the list viewer,
// the leading row-number column). It serves the list viewer, the subscriber manager and the modes
// other windows add (setMode); the opener names itself in sToListFrom() before opening it.

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tv {

class fToList : public QDialog {
    Q_OBJECT
public:
    // The loaded chooser, or null.
    static fToList* current();
    // Loads the chooser when it is not loaded (building its field list) and shows it: modal
    // (the subscriber manager) or modeless (the list viewer), owned by the main window.
    static fToList& open(bool modal);

    // What the subscriber manager gives the chooser: its list's field names and its list refill.
    static void setUserList(std::function<QStringList()> fieldNames, std::function<void()> listFill);

    // A further opener (named in sToListFrom() as `name`): the fields it lists, what applying the
    // choice does (after bFieldHide holds it), and whether the list button 输出 stays usable (when
    // it does not, only 确定 applies the choice). No row-number box is offered.
    struct Mode {
        std::function<QStringList()> fieldNames;
        std::function<void(fToList& chooser)> apply;
        bool listButton = true;
    };
    static void setMode(const QString& name, Mode mode);

    // The names of the ticked entries, in list order.
    QStringList checkedFields() const;

    void DoSel(bool bSel);
    bool DoAddFieldName(const QStringList& fieldNames);

    void CmdList_Click();
    void CmdOk_Click();
    void CmdCanCel_Click();

    QListWidget* Lst = nullptr;
    QCheckBox* cekXuHao = nullptr;
    QPushButton* CmdList = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdAllSel = nullptr;
    QPushButton* CmdCanCel = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    explicit fToList(QWidget* owner);
    void load();
    void apply();
    void unload();
};

} // namespace tv
