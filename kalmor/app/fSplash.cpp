/*
 * Gives the shared start-up window this edition's switches, colours and labels. edition() holds
 * the switches and colours in one constant object, and the constructor stacks the labels above
 * lbl, which it takes over from the base class.
 */
#include "fSplash.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tv::kalmor {

const SplashEdition& fSplash::edition() {
    // Designated initialisers must follow the order in which SplashEdition declares its fields.
    static const SplashEdition e{
        .screenText = QStringLiteral(" 请将屏幕分辩率设为800*600,将字体设为标准字体或125%大字体以获得最佳效果。"),
        .warningEndsLoad = false,
        .waitCursor = true,
        .closeOnError = true,
        .clickCloses = false,
        .onTopFromStart = true,
        .background = QColor(0x1f, 0x3f, 0x6f),
        .text = Qt::white,
    };
    return e;
}

fSplash::fSplash(QWidget* parent) : SplashOf(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 12);
    auto* product = new QLabel(QStringLiteral("有线电视收费管理系统"), this);
    QFont big = product->font();
    big.setPointSize(18);
    big.setBold(true);
    product->setFont(big);
    // Inside the constructor this local name hides the static function edition().
    auto* edition = new QLabel(QStringLiteral("网络版"), this);
    auto* version = new QLabel(QStringLiteral("版本 1.0"), this);
    auto* wait = new QLabel(QStringLiteral("正在启动系统 ,请等待 ..."), this);
    lbl->setWordWrap(true);
    v->addWidget(product);
    v->addWidget(edition);
    v->addWidget(version);
    v->addStretch();
    v->addWidget(wait);
    v->addStretch();
    v->addWidget(lbl);

    // Sized first, so that the centring works from the final size.
    resize(400, 300);
    centreOnScreen();
}

} // namespace tv::kalmor
