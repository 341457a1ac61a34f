// The factory callers find in libvuzevuz.so.
#include "ClsHZ.h"

extern "C" Q_DECL_EXPORT tv::clsHZ* vuzevuz_create() {
    return new tv::vuzevuz::ClsHZ;
}
