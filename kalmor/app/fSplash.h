#pragma once
// The server edition's start-up window: its texts on a layout; the shared window does the rest.

#include "SplashWindow.h"

namespace tv::kalmor {

class fSplash : public SplashOf<fSplash> {
    Q_OBJECT
public:
    explicit fSplash(QWidget* parent = nullptr);

    static const SplashEdition& edition();
};

} // namespace tv::kalmor
