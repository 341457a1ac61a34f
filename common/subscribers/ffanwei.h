#pragma once
// "区域有线编号范围空缺编号统计": lists every cable number of a range that no subscriber
// takes. Modeless, owned by the main window, fixed size. The edition hands it the routine that
// collects its subscribers' numbers in use (its table, its column, its connection).

#include "VacantNumbers.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv {

class ffanwei : public QDialog {
    Q_OBJECT
public:
    explicit ffanwei(UsedNumbersCollector collect, QWidget* owner = nullptr);

    // The routines of the check, over the window's boxes.
    qint64 GetNum(QLineEdit* box);
    void Get00();
    void DoAddTabledField();
    bool DoAdd(const QString& text) { return numbers_.DoAdd(text); }

    void cmdCheck_Click();

    QLineEdit* txtStart = nullptr;
    QLineEdit* txtEnd = nullptr;
    QPushButton* cmdCheck = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdPrint = nullptr;
    QListWidget* List1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    VacantNumbers numbers_;
    UsedNumbersCollector collect_;
};

// The window of the menu command: one at a time, shown again while it is open, made anew (centred
// on the screen) after it was closed.
void showVacantNumbers(UsedNumbersCollector collect, QWidget* owner);

} // namespace tv
