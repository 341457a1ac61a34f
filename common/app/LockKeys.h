#pragma once
// Caps Lock and Num Lock as the display server reports them. Where it cannot tell (no X display),
// nothing is known and both read as off.

namespace tv {

struct LockKeys {
    bool known = false;
    bool caps = false;
    bool num = false;
};

LockKeys queryLockKeys();

} // namespace tv
