#include "Modal.h"

namespace tv {

namespace {
std::function<void(QDialog&)>& hook() {
    static std::function<void(QDialog&)> h;
    return h;
}
} // namespace

int execModal(QDialog& dialog) {
    if (hook()) {
        dialog.setModal(true);
        dialog.show();
        hook()(dialog);
        // A hook that did not close the window counts as closing it from the title bar.
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }
    return dialog.exec();
}

void setModalHook(std::function<void(QDialog&)> h) {
    hook() = std::move(h);
}

} // namespace tv
