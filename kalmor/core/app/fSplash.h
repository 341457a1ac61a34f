#pragma once
// The server edition's start-up window: its texts on a layout; the shared window does the rest.

#include "SplashWindow.h"

namespace tv {

class fSplash : public SplashWindow {
    Q_OBJECT
public:
    explicit fSplash(QWidget* parent = nullptr);

    static fSplash* current();

    // The screen warning, or empty when the screen is 800 by 600.
    static QString screenWarning(const QSize& pixels);

    static const SplashEdition& edition();
};

} // namespace tv
