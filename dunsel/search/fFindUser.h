#pragma once
// The desktop subscriber search "查找用户" (the shared window): searches the data file by unit,
// broadband number and balance besides the shared criteria, in arrears or paid ahead by the date
// of a charge; lists up to 1000 hits itself. Esc and 关闭 close it.

#include "DesktopSearch.h"
#include "SubscriberFindWindow.h"

namespace tv::dunsel {

class fFindUser : public SubscriberFindWindow {
    Q_OBJECT
public:
    // The one instance, loaded on first use when `create` is true; closing the window unloads it.
    static fFindUser* instance(bool create = true);
    ~fFindUser() override;

    // The criteria as the controls hold them.
    SearchCriteria criteria() const;

    void cmdClose_Click();

    QLineEdit *txtDanWei = nullptr, *txtFaPiao = nullptr, *txtYeE1 = nullptr, *txtYuE2 = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    Db* database() override;
    void setStatus(const QString& text) override;
    void fillLists() override;
    SearchStatement search(Db& db) const override;
    void escape() override { cmdClose_Click(); }

private:
    explicit fFindUser(QWidget* parent = nullptr);
    std::unique_ptr<RecordSet> levels_; // the charge levels, read when the window loads
};

} // namespace tv::dunsel
