#pragma once
// The desktop edition's start-up window: its shadowed title and labels at their design places; a
// click or a key on it before the timer fires closes it, and the program ends with it.

#include "SplashWindow.h"

namespace tv::dunsel {

class fSplash : public SplashOf<fSplash> {
    Q_OBJECT
public:
    explicit fSplash(QWidget* parent = nullptr);

    static const SplashEdition& edition();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
};

} // namespace tv::dunsel
