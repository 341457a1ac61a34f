#pragma once
// The pick list "查找到的用户": the subscribers a keyword search found, from which the clerk
// picks one. The payment window loads every entry clicked at once; the work-order window shows it
// through pickOnly(), so that a click only picks. One instance per process; the caller unloads it after
// a choice, so that the next use starts fresh.
//
// A caller, in this order: fPayFind& f = fPayFind::instance(); f.clearEntries(); f.addEntry(...)
// for each subscriber; then either (the payment window) f.rUser = its lookup; f.selectFirst();
// f.showModal(); or (a work order) f.pickOnly(); then reads f.sName and, when it is not empty,
// calls fPayFind::unload().

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv::dunsel {

class fPayFind : public QDialog {
    Q_OBJECT
public:
    // The process's instance, made on first use; unload() destroys it.
    static fPayFind& instance();
    static bool loaded();
    static void unload();

    // Moves the caller's subscriber to the one with this cable number; false when he is gone.
    std::function<bool(const QString& cableNo)> rUser;
    // The payment window's load of the subscriber rUser stands on (used while bTagPaiGong is false).
    std::function<void()> SetText;
    bool bTagPaiGong = false;
    // The key of the chosen subscriber (the entry's tool tip), "" when none.
    QString sName;

    void clearEntries();
    // One entry: the name, the cable number, the address, and the caller's key as its tool tip.
    void addEntry(const QString& name, const QString& cableNo, const QString& address, const QString& key);
    void selectFirst();
    int entryCount() const;
    // Shows the window modally, owned by the main window; returns when it is hidden.
    void showModal();
    // What a work order opens the list for: the entries added, the first selected, shown modally
    // in pick mode (a click marks the choice, nothing is loaded anywhere).
    void pickOnly();

    QTreeWidget* lst;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QLabel* lblHint;

public slots:
    void lst_ItemClick(QTreeWidgetItem* item);
    void OKButton_Click();
    void CancelButton_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    explicit fPayFind(QWidget* parent);
};

} // namespace tv::dunsel
