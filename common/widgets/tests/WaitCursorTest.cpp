#include "WaitCursor.h"

#include <QApplication>
#include <gtest/gtest.h>

using tv::WaitCursor;

namespace {

// The hourglass is up for the guard's life and goes with it however the work ends; put back
// early, it is put back once only, so a cursor set by someone else stays.
TEST(WaitCursorTest, UpForTheGuardsLifeAndPutBackOnce)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    try {
        WaitCursor wait;
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QApplication::setOverrideCursor(Qt::PointingHandCursor);
    {
        WaitCursor wait;
        wait.restore();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QApplication::restoreOverrideCursor();
}

} // namespace
