#pragma once
// The desktop's accounting aids in the main window: the day view of charges (mnuViewSF, modeless)
// and the charge statistics (mnuJieZhang, modal), each after the right "账务辅助".

#include <functional>

namespace tv {
class Db;
class MainFrame;
} // namespace tv

namespace tv::dunsel {

// `dataFile` gives the open data file (by default the shared connection).
void registerDesktopReports(MainFrame& main, std::function<Db*()> dataFile = {});

} // namespace tv::dunsel
