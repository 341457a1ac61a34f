/*
 * Builds the start-up window at a fixed size and gives the shared splash code its settings for
 * this edition. The constructor creates the labels, sets their fonts and then places them in
 * design units that px() converts, together with the inherited lbl. The window is centred last,
 * once its size is fixed.
 */
#include "fSplash.h"

#include <QLabel>

namespace tv::dunsel {

const SplashEdition& fSplash::edition() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const SplashEdition e{
        .screenText = QStringLiteral(" 将屏幕分辩率设为800*600,将字体设为标准字体或125%大字体会获得最佳效果。"),
        .warningEndsLoad = true,
        .lblTopAt15 = 4020,
        .lblTopAt12 = 2460,
        .waitCursor = false,
        .closeOnError = false,
        .clickCloses = true,
        .onTopFromStart = false,
        .background = QColor(0xf4, 0xf0, 0xe6),
        .text = Qt::black,
    };
    return e;
}

fSplash::fSplash(QWidget* parent) : SplashOf(parent) {
    setFixedSize(px(6010), px(4500));

    // The title line: a black text with a pink copy just to its right, as a shadow.
    Label3 = new QLabel(QStringLiteral("有线电视收费管理系统"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = new QLabel(Label3->text(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    for (QLabel* l : {Label2, Label3}) {
        l->setFont(title);
        l->adjustSize();
    }
    Label3->setStyleSheet(QStringLiteral("color: #FF8080;"));
    Label2->move(px(600), px(900));
    // The 1 is added after px(), so the shadow is offset by one unit of the converted scale, not
    // one design unit.
    Label3->move(px(600) + 1, px(900));
    Label3->lower();

    // From here on this local hides the static edition() inside the constructor.
    auto* edition = new QLabel(QStringLiteral("单机版"), this);
    edition->move(px(600), px(1700));
    Label1 = new QLabel(QStringLiteral("版本: 6.0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(px(600), px(2100));
    Label4 = new QLabel(QStringLiteral("正在启动 ..."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont wait = font();
    wait.setPointSizeF(10.5);
    wait.setBold(true);
    Label4->setFont(wait);
    Label4->move(px(600), px(3000));
    lbl->setGeometry(px(240), px(4020), px(5500), px(300));
    for (QLabel* l : {edition, Label1, Label4})
        l->adjustSize();

    centreOnScreen();
}

} // namespace tv::dunsel
