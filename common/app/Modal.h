#pragma once
// How the start-up shows its modal windows (data choice, login). The program runs them with
// exec(); tests install a hook that works the window and closes it, so no test waits on one.

#include <QDialog>
#include <functional>

namespace tv {

// Shows the dialog modally and returns its result code.
int execModal(QDialog& dialog);
// A hook that is called in place of exec() (it works the dialog and closes it); empty restores exec().
void setModalHook(std::function<void(QDialog&)> hook);

} // namespace tv
