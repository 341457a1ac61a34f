/*
 * Declares the object behind the exported API, which keeps an error text and a tree between calls
 * until an export method uses them.
 */
#pragma once
// The export class behind MirrelApi.

#include "MirrelApi.h"

#include <QPointer>
#include <QTreeWidget>

namespace tv::mirrel {

class MirrelObject : public MirrelApi {
public:
    QString strErrmsg() const override { return strErrmsg_; }
    void setStrErrmsg(const QString& s) override { strErrmsg_ = s; }
    QTreeWidget* Lvw() const override { return lvw_.data(); }
    void setLvw(QTreeWidget* lvw) override { lvw_ = lvw; }

    bool DataOutWhithListView(int UserId, const QString& sSavePath, const QString& sFileName) override;
    bool Mirrel(const QString& UserId, const QStringList& cNme, const QStringList& cText,
                const QString& sSavePath, const QString& sFileName) override;

private:
    QString strErrmsg_;
    // Not owned: QPointer turns null by itself when the tree is deleted elsewhere, so test it
    // before use.
    QPointer<QTreeWidget> lvw_;
};

} // namespace tv::mirrel
