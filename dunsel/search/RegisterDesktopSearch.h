#pragma once
// The desktop's subscriber search, subscriber manager and region and installer lists, as the
// main window's commands mnuQueryUser, mnuViewUser, mnuQiYi and mnuAZRY.

namespace tv {
class MainFrame;
}

namespace tv::dunsel {

void registerDesktopSearch(MainFrame& main);

} // namespace tv::dunsel
