#pragma once
// While it lives, every message box is also shown for real, by the program's own Qt dialogs (a
// modal box over the main window), and closed as soon as it is up. What a box does to the
// program's windows (the activation it takes, and where the keyboard is once it has gone) then
// happens as in the program; the text the clerk sees and the answer come from the scripted
// dialogs as usual, and an unexpected box still fails the test. Nothing waits on a window.
// Everything else goes to the scripted dialogs alone.

#include "TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace tvtest {

class RealBoxes : public WhileAsked {
public:
    RealBoxes() : RealBoxes([](const QString&) { return false; }) {}
    // `step` sees each box and prompt first, as WhileAsked's does.
    explicit RealBoxes(std::function<bool(const QString& text)> step) : WhileAsked(std::move(step)) {}

    tv::Answer message(const tv::MessageRequest& r) override
    {
        const tv::Answer answer = WhileAsked::message(r);
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(0);
        });
        tv::QtDialogs().message(r);
        return answer;
    }
};

} // namespace tvtest
