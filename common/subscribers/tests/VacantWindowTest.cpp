// The vacant-numbers window as the clerk handles it.

#include "TestSupport.h"
#include "ffanwei.h"

#include <QLineEdit>
#include <QTest>

using namespace tv;

namespace {

class VacantWindowTest : public tvtest::DialogTest {};

// Esc closes the window as 关闭 does, whichever box has the focus.
TEST_F(VacantWindowTest, EscClosesTheWindow) {
    ffanwei w({});
    for (QWidget* focus : {static_cast<QWidget*>(w.txtStart), static_cast<QWidget*>(w.txtEnd)}) {
        w.show();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << focus->objectName().toStdString();
    }
}

} // namespace
