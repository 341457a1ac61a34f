#pragma once
// The program's help. There is no Windows help engine here: the help is an HTML document
// "Brevan.html" in the program folder, opened in the desktop's browser. Without the document the
// help commands say so.

#include <QString>

namespace tv::admin {

QString helpFilePath();
// Opens the help document. When it is missing or cannot be opened the clerk is told so in a
// message box, and the result is false.
bool openHelp();

} // namespace tv::admin
