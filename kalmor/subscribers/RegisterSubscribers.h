#pragma once
// Puts the subscriber windows into the main window: the menu commands 开户 (mnuNewUser),
// 用户区域 (mnuQiYi) and 安装人员 (mnuAZRY), and the shared values they work with.

namespace tv {

class fMain;

// Call once after the main window is made (before its commands can run).
void registerSubscriberWindows(fMain& main);

} // namespace tv
