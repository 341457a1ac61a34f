#pragma once
// The server edition's charge-type editor: the shared one (ChargeTypeWindow) with the server's
// layout, on the recordset of 收费类型 that stays open for the whole run.

#include "ChargeTypeWindow.h"

namespace tv::kalmor {

class fSFLX : public tariffs::ChargeTypeWindow {
    Q_OBJECT
public:
    // The one instance; made (and its list filled) when first asked for.
    static fSFLX* instance(bool create = true);
    explicit fSFLX(QWidget* parent = nullptr);
};

} // namespace tv::kalmor
