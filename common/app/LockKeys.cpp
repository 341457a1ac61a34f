#include "LockKeys.h"

#include <QGuiApplication>
#include <QLibrary>

namespace tv {

namespace {

// The X keyboard extension's indicator state, loaded at run time so the program needs no X
// library to build and still runs where there is none.
struct Xkb {
    using OpenDisplay = void* (*)(const char*);
    using GetIndicatorState = int (*)(void*, unsigned int, unsigned int*);
    void* display = nullptr;
    GetIndicatorState getState = nullptr;
    bool tried = false;
};

Xkb& xkb() {
    static Xkb x;
    if (!x.tried) {
        x.tried = true;
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return x;
        QLibrary lib(QStringLiteral("X11"), 6);
        if (!lib.load())
            return x;
        auto open = reinterpret_cast<Xkb::OpenDisplay>(lib.resolve("XOpenDisplay"));
        x.getState = reinterpret_cast<Xkb::GetIndicatorState>(lib.resolve("XkbGetIndicatorState"));
        if (open && x.getState)
            x.display = open(nullptr);
    }
    return x;
}

} // namespace

LockKeys queryLockKeys() {
    LockKeys k;
    Xkb& x = xkb();
    if (!x.display || !x.getState)
        return k;
    unsigned int state = 0;
    constexpr unsigned int kUseCoreKbd = 0x0100;
    if (x.getState(x.display, kUseCoreKbd, &state) != 0)
        return k;
    k.known = true;
    k.caps = state & 1u;
    k.num = state & 2u;
    return k;
}

} // namespace tv
