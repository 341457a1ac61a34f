#pragma once
// The server edition's change of operator: the shared dialog with the server's messages.

#include "ChangeOperator.h"

namespace tv::kalmor {

class sCngCZY : public ChangeOperatorDialog {
    Q_OBJECT
public:
    explicit sCngCZY(QWidget* parent = nullptr);
};

} // namespace tv::kalmor
