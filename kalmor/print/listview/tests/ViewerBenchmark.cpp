// Fill time of the list viewer for 100 and 5,000 rows (run with: ctest -L benchmark).
#include "ListViewTestSupport.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>

using namespace listtest;

// Times doFill on tables of 100 and then 5,000 rows, checks that the tree holds one top-level item
// per row, and both prints the milliseconds and records them as test properties.
TEST_F(ViewerTest, FillTime)
{
    tvtest::dialogs().type(QStringLiteral("5000"));
    viewer().cmdListCount->click();
    for (int rows : {100, 5000}) {
        const tv::ListTable t = subscribers(rows);
        // The table is built before the clock starts, so its cost stays out of the figure.
        QElapsedTimer timer;
        timer.start();
        viewer().doFill(true, t);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        EXPECT_EQ(viewer().Lvw->topLevelItemCount(), rows);
        std::printf("list viewer fill of %d rows: %.1f ms\n", rows, ms);
        RecordProperty(("fill_ms_" + std::to_string(rows)).c_str(), std::to_string(ms));
    }
}
