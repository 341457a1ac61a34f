#pragma once
// A small modal list of the subscribers a name search found, for the work-order window: a click
// only marks the choice (the account is not loaded anywhere else). Stands in until the payment
// window's pick list is connected through workOrderPicker().

#include "fPaiGongDan.h"

#include <QDialog>

class QTreeWidget;

namespace tv::dunsel {

class OrderPickList : public QDialog {
    Q_OBJECT
public:
    explicit OrderPickList(const QList<DeskSubscriber>& rows, QWidget* owner = nullptr);

    // Shows the list modally over the main window and gives back the choice.
    static PickOutcome pick(const QList<DeskSubscriber>& rows);

    QTreeWidget* lst;
    QString sName;       // the serial of the entry clicked last; "" after 取消
    QString lastClicked; // the serial of the entry clicked last, whatever the ending

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clicked();
};

} // namespace tv::dunsel
