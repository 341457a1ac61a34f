#include "RegistrationForm.h"

#include "Clock.h"
#include "FormLayouts.h"
#include "basPrintTv.h"

namespace tv::dunsel {

using namespace tv::basPrintTv;

namespace {

// A caption over a run of underscores, in the left or the right column.
FormText caption(bool right, double y, const QString& label, int underscores)
{
    return {right ? kCardRight : kCardLeft, y, label + QString(underscores, u'_')};
}

// The date of issue is the day the card is drawn: a card printed again later carries the later
// day. Numbers print with a blank in the sign's place and one after.
std::vector<FormText> dateOfIssue()
{
    const QDate today = Clock::today();
    auto number = [](int n) { return QStringLiteral(" ") + QString::number(n) + QStringLiteral(" "); };
    return {{25, 44, number(today.year())}, {46, 44, number(today.month())}, {60, 44, number(today.day())}};
}

} // namespace

// The cable and broadband numbers, the charge level, installation fee, telephone and the date of
// issue under "年 月 日"; the fee starts eight widths in, and the job's tenth value is not printed.
void PrintUserCard()
{
    static const CardForm form{
        .captions = {caption(false, 5, QStringLiteral("用户名称:"), 16), caption(true, 5, QStringLiteral("有线编号:"), 15),
                     caption(false, 12.5, QStringLiteral("宽带编号:"), 15), caption(true, 12.5, QStringLiteral("宽带IP:"), 16),
                     caption(false, 20, QStringLiteral("用户类型:"), 14), caption(true, 20, QStringLiteral("安装日期:"), 14),
                     caption(false, 28, QStringLiteral("地址："), 45), caption(false, 36, QStringLiteral("初装费:"), 17),
                     {kCardLeft, 44, QStringLiteral("发证日期：")}, {38, 44, QStringLiteral("年")},
                     {53, 44, QStringLiteral("月")}, {68, 44, QStringLiteral("日")},
                     caption(true, 36, QStringLiteral("联系电话:"), 16)},
        .values = {{false, 10, 5}, {true, 10, 5}, {false, 10, 12.5}, {true, 10, 12.5}, {false, 10, 20},
                   {true, 10, 20}, {false, 6, 28, true}, {false, 8, 36}, {true, 10, 36}},
        .lastTexts = &dateOfIssue,
    };
    drawCard(form);
}

} // namespace tv::dunsel
