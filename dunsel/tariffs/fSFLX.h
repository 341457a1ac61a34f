#pragma once
// The desktop's charge-type editor: the shared one (ChargeTypeWindow) with the desktop's layout,
// its close button, and the rows of 收费类型 read afresh each time the window loads.

#include "ChargeTypeWindow.h"

#include <memory>

namespace tv {
class RecordSet;
}

namespace tv::dunsel {

class fSFLX : public tariffs::ChargeTypeWindow {
    Q_OBJECT
public:
    static fSFLX* instance(bool create = true);
    explicit fSFLX(QWidget* parent = nullptr);
    ~fSFLX() override;

    QPushButton* cmdClose = nullptr;

private:
    std::unique_ptr<RecordSet> rows_;
};

} // namespace tv::dunsel
