#pragma once
// Puts the subscriber windows into the main window: the menu commands 开户 (mnuNewUser),
// 用户区域 (mnuQiYi) and 安装人员 (mnuAZRY), and the shared values they work with.

class QWidget;

namespace tv::kalmor {

class fMain;

// Call once after the main window is made (before its commands can run).
void registerSubscriberWindows(fMain& main);

// Points the subscriber windows' environment at the open database and shared lists; done before
// each of their commands, as those are opened at login.
void bindSubscriberShared();
// Shows a subscriber window inside the main window, giving it a frame the first time.
void showSubscriberChild(QWidget* w);

} // namespace tv::kalmor
