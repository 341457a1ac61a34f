/*
 * Turns a row count and a page size into the pages to show, and tells whether the next and
 * previous buttons are on. After a reset or a new page size the cursor is back on the first row,
 * and next() has to be called to get that page. Going back relies on the cursor and the row tally
 * the last fill left.
 */
#include "ListPager.h"

#include "TextNum.h"

#include <cmath>

namespace tv {

double roundHalfEven(double v)
{
    return std::nearbyint(v); // the default rounding mode is to nearest, ties to even
}

void ListPager::reset(int count)
{
    count_ = count < 0 ? 0 : count;
    pageRows_ = 0;
    moveFirst();
}

ListPager::Page ListPager::fillPage()
{
    Page page;
    pageRows_ = 0;
    if (count_ <= 0 || pos_ < 1) {
        // No current row: the first read fails, the move passes the end at once.
        nextEnabled_ = false;
        return page;
    }
    page.first = pos_ - 1;
    for (int i = 1; i <= pageSize_; ++i) {
        ++page.rows;
        ++pos_;
        ++pageRows_;
        if (pos_ > count_) {
            // With 250 rows in pages of 100, the third fill starts at 201 and ends here with pos_
            // 250 and pageRows_ 49. Their difference is still 201, so previous() lands on 101.
            pos_ = count_;
            --pageRows_;
            nextEnabled_ = false;
            return page;
        }
    }
    nextEnabled_ = true;
    return page;
}

ListPager::Page ListPager::next()
{
    Page page = fillPage();
    if (pos_ > pageSize_)
        prevEnabled_ = true;
    return page;
}

std::optional<ListPager::Page> ListPager::previous()
{
    const int p = pos_ - pageRows_ - pageSize_;
    if (p >= 1) {
        pos_ = p;
        return fillPage();
    }
    prevEnabled_ = false;
    return std::nullopt;
}

ListPager::AllResult ListPager::prepareShowAll()
{
    if (count_ <= 0)
        return AllResult::Nothing;
    if (count_ > kMaxPageSize)
        return AllResult::TooMany;
    pageSize_ = count_;
    moveFirst();
    return AllResult::Shown;
}

ListPager::SizeResult ListPager::setPageSizeFromReply(const std::optional<QString>& reply)
{
    const double n = reply ? val(*reply) : 0.0;
    if (n > kMaxPageSize)
        return SizeResult::TooBig;
    if (n <= 1)
        return SizeResult::Unchanged;
    pageSize_ = int(roundHalfEven(n));
    moveFirst();
    return SizeResult::Changed;
}

} // namespace tv
