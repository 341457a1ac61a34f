/*
 * Builds the desktop's charge-type window on top of ChargeTypeWindow, which supplies the list, the
 * edit boxes and most of the buttons. The constructor hands the base three callbacks, for the
 * database, the rows and the open-form count, then adds a close button, lays everything out and
 * finally calls Form_Load.
 */
#include "fSFLX.h"

#include "AppError.h"
#include "LayoutMakers.h"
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

using namespace layout;

fSFLX* fSFLX::instance(bool create) { return tariffs::oneEditor<fSFLX>(create); }

fSFLX::fSFLX(QWidget* parent)
    : ChargeTypeWindow({[] { return Shared::cnn.get(); },
                        // Read afresh at every load, so what other copies saved shows up.
                        [this](Db& db, bool load) -> RecordSet& {
                            // A load, or the first call, replaces the record set, which destroys
                            // the old one, so a reference returned earlier must not be kept across
                            // a load.
                            if (load || !rows_)
                                rows_ = std::make_unique<RecordSet>(RecordSet::openTable(db, tariffs::kChargeTypeTable));
                            return *rows_;
                        },
                        [](int delta) { Shared::iOpenForms += delta; }},
                       parent) {
    cmdClose = new QPushButton(QStringLiteral("关闭 &C"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // Inside the main window the parent is the MDI frame, and closing just this widget would
        // leave that frame behind.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    QLabel* hint = noteLabel(QStringLiteral("Label6"), QStringLiteral("  迁移，转户等业务的费用按此设定为标准。"));
    QGroupBox* frame = group(QStringLiteral("收费类型"),
                             {{{QStringLiteral("类型名称："), txtMingCheng}},
                              {{QStringLiteral("收费金额："), txtMoney}},
                              {{QStringLiteral("说明："), txtShuoMing}},
                              {{QStringLiteral("备注："), txtBeiZhu}}},
                             {.captionAlignment = Qt::AlignRight});
    frame->setObjectName(QStringLiteral("Frame1"));

    QBoxLayout* middle = line(new QVBoxLayout, {frame, hint});
    middle->addStretch();
    line(new QHBoxLayout(this), {{line(new QVBoxLayout, {lblTitle, {Lst, 1}}), 1},
                                 {middle, 2},
                                 buttonLine(Qt::Vertical, {cmdAdd, cmdEdit, cmdDelete, cmdClose}, true)});
    // The boxes were made before the frame holding them: Tab goes from the list through them to
    // the buttons.
    QWidget* previous = Lst;
    for (QWidget* w : std::initializer_list<QWidget*>{txtMingCheng, txtMoney, txtShuoMing, txtBeiZhu, cmdAdd, cmdEdit,
                                                      cmdDelete, cmdClose}) {
        setTabOrder(previous, w);
        previous = w;
    }

    // Must stay in the constructor body: the rows callback uses rows_, which does not exist yet
    // while the base class is being constructed.
    Form_Load(4965, 4425);
}

// Defined here, where RecordSet.h is included, because destroying rows_ needs the complete type.
fSFLX::~fSFLX() = default;

} // namespace tv::dunsel
