#pragma once
// Puts the subscriber search and the subscriber manager into the main window: the menu commands
// 用户查询 (mnuQueryUser) and 所有用户业务 (mnuViewUser), which hand a subscriber on to the account
// and payment windows.

namespace tv::kalmor {

class fMain;

// Call once after registerSubscriberWindows (their windows open inside the main window the same way).
void registerSearchWindows(fMain& main);

} // namespace tv::kalmor
