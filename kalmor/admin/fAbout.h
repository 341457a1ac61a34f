#pragma once
// The server edition's about box: a click on the title shows the start-up picture, modally over
// the main window, without starting anything.

#include "AboutBox.h"

namespace tv::kalmor {

class fAbout : public AboutBox {
    Q_OBJECT
public:
    explicit fAbout(QWidget* parent = nullptr);

    void Label1_Click() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace tv::kalmor
