/*
 * Loads the query library at run time and hands out its object, with a helper that reads the table
 * name from the find window.
 */
#include "VuzEvuzApi.h"

#include <QComboBox>
#include <QDir>
#include <QLibrary>
#include <QWidget>

namespace tv {

clsHZ::~clsHZ() = default;

QString clsHZ::findTable() const {
    QWidget* w = frmFind();
    if (!w)
        return QString();
    auto* cbo = w->findChild<QComboBox*>(QStringLiteral("CboView"));
    return cbo ? cbo->currentText() : QString();
}

std::unique_ptr<clsHZ> createVuzEvuz(const QString& programFolder) {
    QLibrary lib(QDir(programFolder).filePath(QStringLiteral("libvuzevuz.so")));
    if (!lib.load())
        throw AppError(429, QStringLiteral("不能创建对象: VuzEvuz.clsHZ (%1)").arg(lib.errorString()));
    // The resolved symbol is cast without a type check, so its signature must match
    // VuzEvuzFactory. Destroying `lib` does not unload the library, and the returned object's code
    // stays mapped.
    auto factory = reinterpret_cast<VuzEvuzFactory>(lib.resolve(kVuzEvuzFactory));
    if (!factory)
        throw AppError(429, QStringLiteral("不能创建对象: VuzEvuz.clsHZ"));
    return std::unique_ptr<clsHZ>(factory());
}

} // namespace tv
