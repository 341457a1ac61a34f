#pragma once
// Puts the desktop program together: the windows other parts of the program provide are
// connected to the main window's commands and to the login's maintenance options, and the data
// file's maintenance gets a host that closes and reopens the data for it.

namespace tv::dunsel {

class fMain;

// Called once, right after the main window is made (before its start-up).
void wireDesktop(fMain& main);

} // namespace tv::dunsel
