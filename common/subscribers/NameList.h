#pragma once
// One of the one-column pick lists (区域.名称, 安装人员.Name), kept in a writable recordset of
// its own that is read once and then follows the window's own changes.

#include <QString>
#include <QStringList>
#include <memory>

namespace tv {

class Db;
class RecordSet;

class NameList {
public:
    NameList(Db& db, const QString& table, const QString& column);
    ~NameList();
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;

    // Every name that has a value, in table order.
    QStringList names() const;
    // Stores the name as typed. Throws AppError when the database refuses it (the pending row is
    // abandoned first).
    void add(const QString& name);
    // Deletes the first row holding exactly that name. False when there is none; throws when the
    // database refuses the deletion.
    bool remove(const QString& name);
    RecordSet& recordset();

private:
    QString column_;
    std::unique_ptr<RecordSet> rs_;
};

} // namespace tv
