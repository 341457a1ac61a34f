#pragma once
// The program's help. There is no Windows help engine here: the help is an HTML document
// "Brevan.html" in the program folder, opened in the desktop's browser. Without the document the
// help commands do nothing.

#include <QString>

namespace tv::admin {

QString helpFilePath();
// Opens the help document; false when it is missing or could not be opened.
bool openHelp();

} // namespace tv::admin
