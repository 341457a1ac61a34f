/*
 * Gives the shared charge-type editor its surroundings and its layout. The base receives three
 * hooks, for the connection, the recordset and the open-window count, and supplies the list, the
 * boxes and the buttons. The constructor sets these beside two hints in three columns and then
 * loads.
 */
#include "fSFLX.h"

#include "ChargeTypes.h"
#include "TariffEditors.h"
#include "TariffEnv.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::kalmor {

using namespace tariffs;

fSFLX* fSFLX::instance(bool create) { return oneEditor<fSFLX>(create); }

fSFLX::fSFLX(QWidget* parent)
    : ChargeTypeWindow({[] { return envDb(); },
                        // Opened the first time and kept, also while the window is closed.
                        [](Db& db, bool) -> RecordSet& { return chargeTypeRecordset(db); },
                        [](int delta) { tariffEnvOpenForms(delta); }},
                       parent) {
    auto* hint1 = new QLabel(
        QStringLiteral("  点击‘增加’按扭可以新增收费类型，选中收费类型后可修改或删除被选中的收费类型。"),
        this);
    hint1->setObjectName(QStringLiteral("Label5"));
    hint1->setWordWrap(true);
    auto* hint2 = new QLabel(QStringLiteral("  迁移，转户等业务的一次性费用按此设定为标准。"), this);
    hint2->setObjectName(QStringLiteral("Label6"));
    hint2->setWordWrap(true);

    auto* boxes = new QGridLayout;
    // The order here is the order on screen: r counts the grid rows, so 名称 stands in row 0 and 备注
    // in row 3, with the caption in column 0 and its box in column 1.
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"名称：", txtMingCheng}, {"收费金额：", txtMoney}, {"说明：", txtShuoMing}, {"备注：", txtBeiZhu}};
    int r = 0;
    for (const auto& [caption, box] : rows) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(box);
        boxes->addWidget(l, r, 0, Qt::AlignRight);
        boxes->addWidget(box, r, 1);
        ++r;
    }

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(lblTitle);
    left->addWidget(Lst, 1);
    // Stretch 1 here and 2 for the middle column share out the spare width; the buttons have none.
    top->addLayout(left, 1);
    auto* middle = new QVBoxLayout;
    middle->addLayout(boxes);
    middle->addWidget(hint1);
    middle->addWidget(hint2);
    middle->addStretch();
    top->addLayout(middle, 2);
    top->addLayout(buttons);
    setLayout(top);

    Form_Load(6105, 4680);
}

} // namespace tv::kalmor
