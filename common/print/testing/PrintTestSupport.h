/*
 * Tests load the drawing module's shared state through one call and draw at once, without stored
 * settings or a job object.
 */
#pragma once
// Drawing a layout straight from a given state onto a recording surface.

#include "AppError.h"
#include "PrintSurface.h"
#include "basPrintTv.h"

#include <QVariantList>
#include <gtest/gtest.h>

namespace printtest {

struct Setup {
    int mode = 1;
    QVariantList values;
    bool taoDa = false;
    float scale = 1;
    float left = 10;
    float top = 10;
};

inline void drawOn(tv::RecordingSurface& rec, const Setup& s)
{
    using namespace tv::basPrintTv;
    // A new list per call, so the drawing does not share the caller's.
    cPrintContent = std::make_shared<QVariantList>(s.values);
    iPrintMode = s.mode;
    pPrintOut = &rec;
    sngScale = s.scale;
    sngLeft = s.left;
    sngTop = s.top;
    bTaoDa = s.taoDa;
    DrawLayout(s.mode);
}

// texts(3) gives V1, V2, V3, so a text names its position.
inline QVariantList texts(int n, const QString& prefix = QStringLiteral("V"))
{
    QVariantList v;
    for (int i = 1; i <= n; ++i)
        v << prefix + QString::number(i);
    return v;
}

inline constexpr double kEps = 0.01;

} // namespace printtest
