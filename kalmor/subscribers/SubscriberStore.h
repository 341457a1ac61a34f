#pragma once
// Database side of the subscriber register: drawing a subscriber number and saving a new account
// under it, the tariff rows, deleting an account, and the two pick lists (regions, installers).
// Widget-free; the windows call it with the recordsets they show.

#include "Handoffs.h"
#include "InstallFees.h"
#include "NameList.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tv {
class Db;
class RecordSet;
}

namespace tv::kalmor {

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
    bool stored = true; // false: the number is not the one expected, and nothing was written
};

// The number a new account gets now: made from the counter as stored, or, when a subscriber
// already has that number, from the first value after it that nobody has. Writes nothing.
DrawnNumber nextAccountNumber(Db& db, bool useDate, const QString& datePrefix);

// Draws the number of a new subscriber inside the write transaction open on `db` (every way a
// subscriber is opened takes its number here): advances the counter of the System row with one
// statement (so two workstations never draw the same value), goes on to the first number no
// subscriber has when the counter points at a taken one (an imported register, a counter set
// back), and stores the counter after the number used. Throws 3021 when the System row is missing.
DrawnNumber drawAccountNumber(Db& db, bool useDate, const QString& datePrefix);

// Saves the pending new row of `users` (after addNew) as a new account, in one transaction:
// draws its number (drawAccountNumber), puts the number, a late fee of 0 and the connected state into the row, and inserts the row.
// With `expected` (the number the clerk was shown) and another number drawn, nothing is written:
// the result carries the number now due with `stored` false, for the clerk to be told. When the
// row is refused (a repeated plate number: 3022) the whole transaction is rolled back, the
// counter included, and the error is rethrown; the row stays pending in `users`. A number given
// meanwhile by something that does not draw from the counter is passed over, and one given back
// meanwhile is used again, however often; only tries that get nowhere end it (see NumberTries).
// `onDrawn` sees the number before the row is written.
DrawnNumber saveNewAccount(Db& db, RecordSet& users, bool useDate, const QString& datePrefix,
                           const std::function<void(const DrawnNumber&)>& onDrawn = {},
                           const QString& expected = QString());

// True when another subscriber than `huHao` has this plate number.
bool plateTaken(Db& db, const QString& plate, const QString& huHao = QString());

// The value stored for a typed plate number: an empty plate is Null, so any number of
// subscribers may be without one while a repeated plate is still refused.
QVariant plateValue(const QString& typed);

// The tariff of the current row of a 用户类型 recordset; nullopt without a current row.
std::optional<Tariff> tariffOfCurrentRow(const RecordSet& types);
// Moves the type recordset to the type of that name (from its first row); false when none.
bool findType(RecordSet& types, const QString& name);

// The opening fees of an account that has no charge yet, as its opening-fee hand-off gives them
// to the payment window: the installation and material part of its stored fees, the period from
// its installation (counted as the account window counts it) to its end date. nullopt when the
// account is not there or already has a charge.
std::optional<OpeningFeeRequest> openingFeesDue(Db& db, const QString& huHao, int calcDate);

// Deletes the subscriber `huHao` (his charges and work orders stay), in one transaction that
// first checks he is still there with the 终止日期 the clerk was asked about (`askedEnd`, invalid:
// none); otherwise nothing is deleted and AppError says the row was changed or deleted.
void deleteSubscriber(Db& db, const QString& huHao, const QDate& askedEnd);

// The refusal of a delete whose row is gone or no longer as the clerk was asked about.
inline const QString kDeleteRowChanged = QStringLiteral("找不到要删除的行，它已被其他用户修改或删除。");

} // namespace tv::kalmor
