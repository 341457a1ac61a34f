#pragma once
// What the desktop payment tools share: a main window with the payment command alone, a data file
// with one charge level, one one-off charge type and three subscribers, and the data file opened
// for the administrator as the login opens it.

#include "DbSetup.h"
#include "MainFrame.h"
#include "Settings.h"
#include "Shared.h"
#include "ToolSupport.h"

#include <QKeySequence>
#include <QMenuBar>

namespace tvtools {

class PaymentFrame : public tv::MainFrame {
public:
    PaymentFrame()
    {
        QMenu* pay = menuBar()->addMenu(QStringLiteral("收费(&P)"));
        addItem(pay, QStringLiteral("mnuSFLR"), QStringLiteral("收费录入(收月租费,业务费) &P"),
                QKeySequence(Qt::Key_F4));
        setWindowTitle(QStringLiteral("有线电视收费管理系统"));
    }
};

// A new data file: the level 居民 (20 a month, 5 off a payment above 100), the one-off 迁移费 (10),
// and A0001 (balance -20, a late fee, paid to February 2004), A0002 (paid to March) and A0003
// (balance 40, paid to May).
inline void seedPayments(const QString& file)
{
    tv::setup::createDesktop(file, QStringLiteral("Tools-admin 1"), QStringLiteral("Tools-data 1"));
    auto db = tv::Db::openLocal(file);
    db->execute(QStringLiteral(
        "INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"信息台月租\", \"月租合计\", "
        "\"优惠额计算方式\") VALUES ('居民', 15, 5, 20, '(J>100)*5')"));
    db->execute(QStringLiteral(
        "INSERT OR REPLACE INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('迁移费', 10)"));
    const char* rows[][6] = {
        {"A0001", "张三", "解放路1号", "-20", "3.5", "2004-02-29"},
        {"A0002", "李四", "解放路2号", "0", "0", "2004-03-31"},
        {"A0003", "王五", "人民路3号", "40", "0", "2004-05-31"},
    };
    for (auto& r : rows)
        db->execute(
            QStringLiteral(
                "INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"收费级别\", "
                "\"当前余额\", \"滞纳金\", \"终止日期\", \"计费状态\", \"安装日期\", \"电话\") "
                "VALUES (?, ?, ?, ?, '居民', ?, ?, ?, 1, '2003-01-05', '0571-1234567')"),
            {QString::fromUtf8(r[0]), QStringLiteral("Y04010100000") + QString::fromUtf8(r[0]).right(1),
             QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]),
             QString::fromUtf8(r[4]), QString::fromUtf8(r[5])});
}

// The data file as the shared connection, the administrator the operator on duty.
inline void openAsAdministrator(const QString& file)
{
    openSession(tv::Db::openLocal(file));
    tv::Shared::rsSysUser->findFirst(QStringLiteral("Name"), tv::kAdminName);
    tv::Shared::sCZYName = tv::kAdminName;
}

} // namespace tvtools
