#pragma once
// Started where no display can be reached (a plain SSH login, DISPLAY unset or naming no server),
// Qt ends the process with an abort and an English text about platform plugins. While a guard is
// alive around the construction of the QApplication, that failure prints one line in Chinese and
// one in English instead and ends the process with status 1.

#include <QtGlobal>

namespace tv {

inline constexpr const char* kNoDisplayText =
    "无法连接到图形桌面，本程序须在桌面会话中运行（请设置 DISPLAY 或 WAYLAND_DISPLAY）。\n"
    "Cannot connect to a display: run this program inside a desktop session (set DISPLAY or "
    "WAYLAND_DISPLAY).\n";

class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace tv
