#pragma once
// The desktop subscriber search: what the clerk filled in on the search window's three tabs,
// turned into one statement over the data file with every typed value bound. Typed texts are
// matched literally ("%", "_" and quotes are characters); dates are compared as dates.

#include "SearchStatement.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace tv {
class Db;
}

namespace tv::dunsel {

enum class SearchMode {
    ZiLiao,    // by the subscriber's own data; the installation-date range always applies
    QianFei,   // in arrears, by the day the service is paid up to (终止日期); one row a subscriber
    YiShouFei, // paid ahead, by the date of a charge; one row a charge
};

// A text criterion takes part when its text is not empty (nothing is trimmed).
struct SearchCriteria {
    SearchMode mode = SearchMode::ZiLiao;
    // 用户身份
    QString name;    // 名称 contains
    QString qiYi;    // 区域 equals
    QString youXian; // 有线编号 contains
    QString danWei;  // 单位 contains
    QString diZhi;   // 地址 contains
    QString dianHua; // 电话 contains
    // 用户费用 (the data mode)
    QString faPiao;     // 宽带编号 contains
    QString calc;       // 计费状态: "未报停" billing on, any other text billing off
    QString yuE1, yuE2; // 当前余额 between the two numbers; applies when the second is filled in
    // 用户类型
    QString anZhuang;         // 安装人员 equals
    QString jiBue;            // 收费级别 equals
    QDate timeStart, timeEnd; // 安装日期, both days included
    // The arrears and paid modes: both days included.
    QDate end1, end2;
    QDate yiShou1, yiShou2;
};

// The statement of a search on the data file.
SearchStatement buildDesktopSearch(const SearchCriteria& c, Db& db);

// More hits than this go to the list viewer instead of the search window's own list.
inline constexpr int kSearchListLimit = 1000;

} // namespace tv::dunsel
