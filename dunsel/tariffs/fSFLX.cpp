#include "fSFLX.h"

#include "AppError.h"
#include "ChargeTypes.h"
#include "RecordSet.h"
#include "Shared.h"
#include "TariffEditors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::dunsel {

fSFLX* fSFLX::instance(bool create) { return tariffs::oneEditor<fSFLX>(create); }

fSFLX::fSFLX(QWidget* parent)
    : ChargeTypeWindow({[] { return Shared::cnn.get(); },
                        // Read afresh at every load, so what other copies saved shows up.
                        [this](Db& db, bool load) -> RecordSet& {
                            if (load || !rows_)
                                rows_ = std::make_unique<RecordSet>(RecordSet::openTable(db, tariffs::kChargeTypeTable));
                            return *rows_;
                        },
                        [](int delta) { Shared::iOpenForms += delta; }},
                       parent) {
    cmdClose = new QPushButton(QStringLiteral("关闭 &C"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    auto* hint = new QLabel(QStringLiteral("  迁移，转户等业务的费用按此设定为标准。"), this);
    hint->setObjectName(QStringLiteral("Label6"));
    hint->setWordWrap(true);

    auto* frame = new QGroupBox(QStringLiteral("收费类型"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* boxes = new QGridLayout(frame);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"类型名称：", txtMingCheng}, {"收费金额：", txtMoney}, {"说明：", txtShuoMing}, {"备注：", txtBeiZhu}};
    int r = 0;
    for (const auto& [caption, box] : rows) {
        box->setParent(frame);
        auto* l = new QLabel(QString::fromUtf8(caption), frame);
        l->setBuddy(box);
        boxes->addWidget(l, r, 0, Qt::AlignRight);
        boxes->addWidget(box, r, 1);
        ++r;
    }

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(lblTitle);
    left->addWidget(Lst, 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(frame);
    middle->addWidget(hint);
    middle->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(middle, 2);
    top->addLayout(buttons);

    Form_Load(4965, 4425);
}

fSFLX::~fSFLX() = default;

} // namespace tv::dunsel
