#pragma once
// The hourglass while the program works: shown from the guard's making until the guard goes,
// however the work ends (or until restore(), for what the clerk is shown before it goes).

#include <QApplication>

namespace tv {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void restore()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

} // namespace tv
