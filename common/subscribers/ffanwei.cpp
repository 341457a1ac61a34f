/*
 * Lists the vacant numbers of a typed range in a dialog. One check runs through numbers_, whose
 * state carries from step to step: the range is read and its size vetted, the previous collection
 * is cleared, the injected collector adds the numbers in use, the padding width is read, and the
 * remaining candidates fill the list. The order matters, because collecting depends on the range
 * and the final listing on both.
 */
#include "ffanwei.h"

#include "AppError.h"
#include "Dialogs.h"
#include "Routines.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tv {

ffanwei::ffanwei(UsedNumbersCollector collect, QWidget* owner) : QDialog(owner), collect_(std::move(collect)) {
    setObjectName(QStringLiteral("ffanwei"));
    setWindowTitle(QStringLiteral("区域有线编号范围空缺编号统计"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("此功能可找出某一范围内空缺的有线编号。"), this), 0, 0, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("请找出有线编号从:"), this), 1, 0);
    txtStart = new QLineEdit(this);
    txtStart->setObjectName(QStringLiteral("txtStart"));
    g->addWidget(txtStart, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("至:"), this), 1, 2);
    txtEnd = new QLineEdit(this);
    txtEnd->setObjectName(QStringLiteral("txtEnd"));
    g->addWidget(txtEnd, 1, 3);
    cmdCheck = new QPushButton(QStringLiteral("检查 &C"), this);
    cmdCheck->setObjectName(QStringLiteral("cmdCheck"));
    cmdCheck->setDefault(true);
    cmdCheck->setAutoDefault(true);
    g->addWidget(cmdCheck, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("空缺编号:"), this), 2, 0, 1, 5);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Entries in columns: filled top to bottom, wrapping into the next column.
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setResizeMode(QListView::Adjust);
    List1->setUniformItemSizes(true);
    List1->setGridSize(QSize(140, 18));
    // Three columns in view; more scroll sideways.
    List1->setFixedSize(3 * 140 + 2 * List1->frameWidth(), 260);
    g->addWidget(List1, 3, 0, 1, 5);
    cmdPrint = new QPushButton(QStringLiteral("打印 &I"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdExit = new QPushButton(QStringLiteral("关闭 &L"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // With auto-default off, these two do not become the default button on focus, so Enter keeps
    // running the check.
    cmdExit->setAutoDefault(false);
    cmdPrint->setAutoDefault(false);
    g->addWidget(cmdPrint, 4, 3);
    g->addWidget(cmdExit, 4, 4);
    g->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdCheck, &QPushButton::clicked, this, [this] { cmdCheck_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    // 打印 has no action.
}

void ffanwei::keyPressEvent(QKeyEvent* e) {
    // Esc closes the window as 关闭 does.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Also replaces the prefix held in numbers_ when the text has a digit, so a call between the steps
// of a check would change its candidates.
qint64 ffanwei::GetNum(QLineEdit* box) {
    return numbers_.GetNum(box->text());
}

void ffanwei::Get00() {
    numbers_.Get00(txtStart->text());
}

void ffanwei::DoAddTabledField() {
    if (!collect_)
        throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
    collect_(numbers_);
}

void ffanwei::cmdCheck_Click() {
    if (txtStart->text().isEmpty() || txtEnd->text().isEmpty())
        return;
    bool busy = false;
    try {
        // Sorts the ends, so the differences below cannot be negative: A0101 to A0099 gives start
        // 990000 and end 1010000.
        numbers_.readRange(txtStart->text(), txtEnd->text());
        List1->clear();
        // A text without digits reads as 0, just as A000 does, so either is rejected here.
        if (numbers_.hasZeroEnd()) {
            msgBox(QStringLiteral("无效值"), Buttons::OK, Icon::Critical);
            return;
        }
        // Both limits are in scaled units: A1 to A500001 differs by exactly 500000 numbers and
        // still passes this one.
        if (numbers_.end() - numbers_.start() > 500000 * VacantNumbers::kScale) {
            msgBox(QStringLiteral("数值太大!"), Buttons::OK, Icon::Critical);
            return;
        }
        if (numbers_.end() - numbers_.start() > 100000 * VacantNumbers::kScale &&
            msgBox(QStringLiteral("太大的范围！继续吗？"), Buttons::YesNo, Icon::Exclamation) != Answer::Yes)
            return;
        setCursor(Qt::WaitCursor);
        busy = true;
        // vacant() adds what it finds to the used keys, so a second check of the same range would
        // list nothing if these were kept.
        numbers_.newCollection();
        try {
            DoAddTabledField();
        } catch (const AppError& e) {
            // Without the used numbers every number would look vacant: the check stops here.
            unsetCursor();
            busy = false;
            ShowError(e);
            return;
        }
        // Sets the padding width vacant() needs: A0099 to A0101 has width 4, so with A0100 in use
        // the list shows A0099 and A0101.
        Get00();
        const QStringList vacant = numbers_.vacant();
        List1->addItems(vacant);
        setWindowTitle(QStringLiteral("共有:") + QString::number(List1->count()) +
                       QStringLiteral("个空缺编号！"));
    } catch (const AppError& e) {
        msgBox(e.description());
    } catch (const std::exception& e) {
        msgBox(QString::fromUtf8(e.what()));
    }
    // Reached after an exception too, so a failure in vacant() does not leave the wait cursor on.
    if (busy)
        unsetCursor();
}

void showVacantNumbers(UsedNumbersCollector collect, QWidget* owner) {
    static QPointer<ffanwei> open;
    // The open window keeps the collector and owner it was made with; those passed in now go
    // unused.
    if (open) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* w = new ffanwei(std::move(collect), owner);
    open = w;
    // Closing destroys the window, which empties the QPointer, so the next call builds a new one.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    // Centred after show(), when the layout has given the window its final size.
    if (QScreen* screen = w->screen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

} // namespace tv
