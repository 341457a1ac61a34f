#pragma once
// The desktop main window's items for the charge levels (mnuJiBue) and the business charge types
// (mnuLeiXing), both behind the right "资料录入".

namespace tv {
class MainFrame;
}

namespace tv::dunsel {

void registerDesktopTariffs(MainFrame& main);

} // namespace tv::dunsel
