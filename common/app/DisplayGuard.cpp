/*
 * Swaps in a Qt message handler for the guard's lifetime: a fatal message becomes the display
 * notice and exit status 1, others pass to the earlier handler or stderr.
 */
#include "DisplayGuard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace tv {

namespace {

QtMessageHandler& previousHandler()
{
    static QtMessageHandler h = nullptr;
    return h;
}

void guardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // The only fatal error while the application object is built is the missing display.
        std::fputs(kNoDisplayText, stderr);
        // std::_Exit runs no destructors or exit handlers and may leave streams unflushed, so the
        // flush comes first.
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (QtMessageHandler h = previousHandler())
        h(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

DisplayGuard::DisplayGuard()
    : previous_(qInstallMessageHandler(guardHandler))
{
    previousHandler() = previous_;
}

DisplayGuard::~DisplayGuard()
{
    qInstallMessageHandler(previous_);
    previousHandler() = nullptr;
}

} // namespace tv
