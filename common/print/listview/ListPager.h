#pragma once
// Paging of the list viewer over its rows: a cursor on the rows (1-based position, as a
// recordset's absolute position), the page size, and the rows advanced by the last page fill.
// Next and previous keep the arithmetic the clerks know: "previous" goes back by the rows of the
// page shown plus one page, and on the first page only switches itself off.

#include <QString>
#include <optional>

namespace tv {

class ListPager {
public:
    static constexpr int kMaxPageSize = 5000;
    static constexpr int kStartPageSize = 100;

    // A new list of `count` rows; the cursor on its first row. Page size and the button states
    // are kept (they belong to the window, not to the list).
    void reset(int count);
    int count() const { return count_; }
    int position() const { return pos_; } // 1-based; 0 with no rows
    int pageSize() const { return pageSize_; }
    int pageRows() const { return pageRows_; }
    bool nextEnabled() const { return nextEnabled_; }
    bool prevEnabled() const { return prevEnabled_; }

    void moveFirst() { pos_ = count_ > 0 ? 1 : 0; }

    // One page fill from the cursor: the 0-based rows [first, first + rows) to show. Moves the
    // cursor to the first row of the next page, or leaves it on the last row when the page
    // reached the end, and switches "next" accordingly.
    struct Page {
        int first = 0;
        int rows = 0;
    };
    Page fillPage();

    // "下一页": a page fill, then "previous" is switched on past the first page.
    Page next();
    // "上一页": the page before the one shown, or nothing (and "previous" switched off).
    std::optional<Page> previous();

    // "全部": page size becomes the row count and the list is one page.
    enum class AllResult { Nothing, TooMany, Shown };
    AllResult prepareShowAll();

    // "行数": the reply of the row-count prompt (nullopt = cancelled).
    enum class SizeResult { Unchanged, TooBig, Changed };
    SizeResult setPageSizeFromReply(const std::optional<QString>& reply);

private:
    int count_ = 0;
    int pos_ = 0;
    int pageSize_ = kStartPageSize;
    int pageRows_ = 0;
    bool nextEnabled_ = false;
    bool prevEnabled_ = false;
};

// Rounds half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double v);

} // namespace tv
