#pragma once
// Database side of the subscriber register: drawing a subscriber number and saving a new account
// under it, the tariff rows, deleting an account, and the two pick lists (regions, installers).
// Widget-free; the windows call it with the recordsets they show.

#include "InstallFees.h"
#include "NameList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tv {

class Db;
class RecordSet;

namespace col {
inline const QString HuHao = QStringLiteral("户号");
inline const QString MingCheng = QStringLiteral("名称");
inline const QString QuYu = QStringLiteral("区域");
inline const QString PaiHao = QStringLiteral("有线牌号");
inline const QString DiZhi = QStringLiteral("地址");
inline const QString DianHua = QStringLiteral("电话");
inline const QString ShenFenZheng = QStringLiteral("身份证号");
inline const QString GuangJiHao = QStringLiteral("光机号");
inline const QString FangDaQiHao = QStringLiteral("放大器号");
inline const QString YongHuLeiXing = QStringLiteral("用户类型");
inline const QString AnZhuangRenYuan = QStringLiteral("安装人员");
inline const QString BaoZhuangRiQi = QStringLiteral("报装日期");
inline const QString ZhuJiShu = QStringLiteral("主机数");
inline const QString FenJiShu = QStringLiteral("分机数");
inline const QString ZhuJiCZF = QStringLiteral("主机初装费");
inline const QString FenJiCZF = QStringLiteral("分机初装费");
inline const QString ZhuJiCLF = QStringLiteral("主机材料费");
inline const QString FenJiCLF = QStringLiteral("分机材料费");
inline const QString ZhuJiWHF = QStringLiteral("主机维护费");
inline const QString FenJiWHF = QStringLiteral("分机维护费");
inline const QString ZhongZhiRiQi = QStringLiteral("终止日期");
inline const QString JieTongZhuangTai = QStringLiteral("接通状态");
inline const QString ZhiNaJin = QStringLiteral("滞纳金");
inline const QString BeiZhu = QStringLiteral("备注");
inline const QString LeiXingMingCheng = QStringLiteral("类型名称");
} // namespace col

inline const QString kUsersTable = QStringLiteral("用户资料");
inline const QString kUserTypeTable = QStringLiteral("用户类型");
inline const QString kAreaTable = QStringLiteral("区域");
inline const QString kInstallerTable = QStringLiteral("安装人员");

// The counter of the System row as it is stored now. Throws 3021 when the row is missing.
qint64 readCounter(Db& db);

struct DrawnNumber {
    qint64 counter = 0; // the counter value the number was made from
    QString huHao;
};

// Saves the pending new row of `users` (after addNew) as a new account, in one transaction:
// advances the counter of the System row with one statement (so two workstations never draw the
// same value), makes the number from the value drawn, puts it, a late fee of 0 and the connected
// state into the row, and inserts the row. When the row is refused (a repeated plate number:
// 3022) the whole transaction is rolled back, the counter included, and the error is rethrown;
// the row stays pending in `users`. `onDrawn` sees the number before the row is written.
DrawnNumber saveNewAccount(Db& db, RecordSet& users, bool useDate, const QString& datePrefix,
                           const std::function<void(const DrawnNumber&)>& onDrawn = {});

// The value stored for a typed plate number: an empty plate is Null, so any number of
// subscribers may be without one while a repeated plate is still refused.
QVariant plateValue(const QString& typed);

// The tariff of the current row of a 用户类型 recordset; nullopt without a current row.
std::optional<Tariff> tariffOfCurrentRow(const RecordSet& types);
// Moves the type recordset to the type of that name (from its first row); false when none.
bool findType(RecordSet& types, const QString& name);

// Deletes the current subscriber (his charges and work orders stay) and stands on the next row,
// or on the first when he was the last. Throws on failure.
void deleteCurrentSubscriber(RecordSet& users);

} // namespace tv
