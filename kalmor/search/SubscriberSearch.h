#pragma once
// The subscriber search: the criteria of the search window turned into one statement with every
// typed value bound, never spliced into the text. Contains-criteria match the typed text
// literally ("%" and "_" are searched for as written), through the trigram index where the
// column has one.

#include "Db.h"
#include "SearchStatement.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace tv::kalmor {

enum class SearchMode {
    ZiLiao,    // by the subscriber's own data (installation date range always applies)
    ZhongZhi,  // by the paid-up end date
    YiShouFei, // by the date of a charge (one row per charge)
};

// What the clerk typed or picked. A text criterion takes part when its text is not empty
// (blanks count: nothing is trimmed).
struct SearchCriteria {
    // In every mode.
    QString name;     // 名称 contains
    QString huHao;    // 户号 contains
    QString jiBue;    // 用户类型 equals
    QString plate;    // 有线牌号 contains
    QString qiYi;     // 区域 equals
    QString diZhi;    // 地址 contains
    QString dianHua;  // 电话 contains
    QString anZhuang; // 安装人员 equals

    SearchMode mode = SearchMode::ZiLiao;
    // 资料 mode.
    QDate timeStart, timeEnd; // 报装日期, both ends included
    QString calc;             // 接通状态: "接通中" connected, any other text suspended
    QString guangJi;          // 光机号 contains
    QString zhuJi;            // 主机数 equals
    QString fenJi;            // 分机数 equals
    // 终止日期 mode.
    QDate end1, end2;
    // 收费日期 mode.
    QDate yiShou1, yiShou2;
};

// The LIKE pattern of a contains-criterion: "%" + text + "%" with "\", "%" and "_" escaped by
// "\" (used with ESCAPE '\').
QString containsPattern(const QString& text);

// Builds the statement of a search for the given backend. A 主机数 or 分机数 criterion that is
// not a whole number cannot be compared with the numeric column: AppError 3421.
SearchStatement buildSearch(const SearchCriteria& c, Db& db);

// The 工程申请 rows of one subscriber, for the work-order list under the result.
SearchStatement workOrdersOf(const QString& huHao);

} // namespace tv::kalmor
