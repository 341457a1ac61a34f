#pragma once
// The desktop edition's about box: a line at the bottom that closes it on a click, and a click on
// the title that shows the start-up picture after a word of congratulation.

#include "AboutBox.h"

namespace tv::dunsel {

class AdminHost;

class fAbout : public AboutBox {
    Q_OBJECT
public:
    // The host shows the start-up picture (null: the title click shows only the message).
    explicit fAbout(AdminHost* host, QWidget* parent = nullptr);

    QLabel* lbl = nullptr;

    void Label1_Click() override;
    void lbl_Click();

protected:
    void clicked(QLabel* label) override;

private:
    AdminHost* host_;
};

} // namespace tv::dunsel
