#pragma once
// The library's creatable class: shows the shared query window and summary wizard and turns every
// unload of the query window into FindUnload while the object lives.

#include "VuzEvuzApi.h"

#include <QPointer>
#include <QTreeWidget>

namespace tv::vuzevuz {

class ClsHZ : public clsHZ {
    Q_OBJECT
public:
    ClsHZ();
    ~ClsHZ() override;

    QTreeWidget* Lvw() const override { return lvw_; }
    void setLvw(QTreeWidget* lvw) override { lvw_ = lvw; }
    QWidget* fView() const override { return view_; }
    void setfView(QWidget* view) override { view_ = view; }
    QWidget* frmFind() const override { return find_; }
    void setfrmFind(QWidget* find) override;

    void showWiz(Db& db, const QString& sErrMsg = QString(), const QString& strCompany = QString()) override;
    void ShowGetSql(Db& db, const QString& strT = QString()) override;

private:
    QPointer<QTreeWidget> lvw_;
    QPointer<QWidget> view_;
    QPointer<QWidget> find_;
    QMetaObject::Connection findEvents_;
};

} // namespace tv::vuzevuz
