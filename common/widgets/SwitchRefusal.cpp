#include "SwitchRefusal.h"

#include "Dialogs.h"

#include <QTimer>

namespace tv {

void refuseSwitchOnce(QObject* window, bool& pending, bool& refusing, const std::function<bool()>& stillOpen,
                      const std::function<void()>& bringToFront, const QString& text)
{
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, window, [&pending, &refusing, stillOpen, bringToFront, text] {
        if (!pending)
            return;
        pending = false;
        if (!stillOpen())
            return;
        refusing = true;
        bringToFront();
        msgBox(text, Buttons::OK, Icon::Critical);
        bringToFront();
        refusing = false;
    });
}

} // namespace tv
