#include "fJiBue.h"

#include "AmountBox.h"
#include "AppError.h"
#include "DateBox.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "MainFrame.h"
#include "Money.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "fMoneyMode.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {
constexpr double kTwipsPerPixel = 15.0;
const QString kNewIdle = QStringLiteral("新增 &N");
const QString kEditIdle = QStringLiteral("修改 &E");
const QString kConfirm = QStringLiteral("确定 &O");
const QString kStayMessage = QStringLiteral(
    "您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");
// What the data file says when a level still has subscribers (its trigger's text).
const QString kInUse = QStringLiteral("已有用户使用");

QPointer<fJiBue>& theInstance() {
    static QPointer<fJiBue> p;
    return p;
}

QLineEdit* box(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

Money monthlyRent(const QStringList& items) {
    // A box that holds no amount (yet) counts as 0; saving refuses it.
    Money sum;
    for (const QString& t : items)
        if (const TypedAmount a = readAmount(t); a.ok())
            sum += a.value;
    return sum;
}

fJiBue* fJiBue::instance(bool create) {
    if (!theInstance() && create)
        theInstance() = new fJiBue;
    return theInstance();
}

fJiBue::fJiBue(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fJiBue"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用户类型级别(用户月租设置)"));

    auto* note = new QLabel(
        QStringLiteral("    说明:用户级别 中扣除月租合计的金额。如果余额不足则为欠费，系统显示用户当前余额为负数。"
                       "如果不设滞纳金和优惠额，则这两项设为0即可。"),
        this);
    note->setWordWrap(true);

    auto* frame = new QGroupBox(QStringLiteral("用户类型级别设定"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    txtName = box(frame, "txtName");
    txtStand = box(frame, "txtStand");
    txtStand->setReadOnly(true);
    txtStand->setFocusPolicy(Qt::NoFocus);
    txtStand->setStyleSheet(QStringLiteral("QLineEdit { background: #c0c0c0; }"));
    txtCZF = box(frame, "txtCZF");
    txtSSF = box(frame, "txtSSF");
    txtJMT = box(frame, "txtJMT");
    txtTWT = box(frame, "txtTWT");
    txtGWF = box(frame, "txtGWF");
    txtQT = box(frame, "txtQT");
    txtMod1 = box(frame, "txtMod1");
    txtMod2 = box(frame, "txtMod2");
    dtpStart = new DateBox(frame);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpStart->setMinimumDate(QDate(1753, 1, 1));
    cmdXNJ = button(frame, QStringLiteral("..."), "cmdXNJ");
    cmdYHE = button(frame, QStringLiteral("..."), "cmdYHE");
    cmdXNJ->setFixedWidth(28);
    cmdYHE->setFixedWidth(28);

    bound_ = {{lvcol::Name, txtName, false}, {lvcol::CZF, txtCZF, true},   {lvcol::SSF, txtSSF, true},
              {lvcol::JMT, txtJMT, true},    {lvcol::TWT, txtTWT, true},   {lvcol::GWF, txtGWF, true},
              {lvcol::QT, txtQT, true},      {lvcol::Mod1, txtMod1, false}, {lvcol::Mod2, txtMod2, false},
              {lvcol::Stand, txtStand, true}};

    auto* grid = new QGridLayout(frame);
    auto addRow = [&](int row, int col, const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        auto* l = new QLabel(caption, frame);
        l->setBuddy(w);
        grid->addWidget(l, row, col * 3, Qt::AlignRight);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(w, 1);
            h->addWidget(extra);
            grid->addLayout(h, row, col * 3 + 1);
        } else {
            grid->addWidget(w, row, col * 3 + 1);
        }
    };
    addRow(0, 0, QStringLiteral("级别名称:"), txtName);
    addRow(0, 1, QStringLiteral("月租合计:"), txtStand);
    addRow(1, 0, QStringLiteral("初 装 费:"), txtCZF);
    addRow(1, 1, QStringLiteral("基本收视费:"), txtSSF);
    addRow(2, 0, QStringLiteral("宽带月租\n  (个人)"), txtJMT);
    addRow(2, 1, QStringLiteral("宽带月租\n  (集体)"), txtTWT);
    addRow(3, 0, QStringLiteral("图文台月租:"), txtGWF);
    addRow(3, 1, QStringLiteral("信息台月租:"), txtQT);
    addRow(4, 0, QStringLiteral("滞纳金计算方式: "), txtMod1, cmdXNJ);
    addRow(4, 1, QStringLiteral("优惠额计算方式:"), txtMod2, cmdYHE);
    addRow(5, 0, QStringLiteral("执行日期:"), dtpStart);
    grid->setColumnMinimumWidth(2, 12);

    dtaJiBue = new QWidget(this);
    dtaJiBue->setObjectName(QStringLiteral("dtaJiBue"));
    dtaFirst = button(dtaJiBue, QStringLiteral("|<"), "dtaFirst");
    dtaPrevious = button(dtaJiBue, QStringLiteral("<"), "dtaPrevious");
    dtaNext = button(dtaJiBue, QStringLiteral(">"), "dtaNext");
    dtaLast = button(dtaJiBue, QStringLiteral(">|"), "dtaLast");
    dtaCaption = new QLabel(dtaJiBue);
    dtaCaption->setObjectName(QStringLiteral("dtaCaption"));
    dtaCaption->setAlignment(Qt::AlignCenter);
    dtaCaption->setFrameShape(QFrame::Panel);
    dtaCaption->setFrameShadow(QFrame::Sunken);
    auto* nav = new QHBoxLayout(dtaJiBue);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    nav->addWidget(dtaFirst);
    nav->addWidget(dtaPrevious);
    nav->addWidget(dtaCaption, 1);
    nav->addWidget(dtaNext);
    nav->addWidget(dtaLast);
    for (QPushButton* b : {dtaFirst, dtaPrevious, dtaNext, dtaLast})
        b->setFixedWidth(32);

    cmdNew = button(this, kNewIdle, "cmdNew");
    cmdNew->setDefault(true);
    cmdCancel = button(this, QStringLiteral("取消 &C"), "cmdCancel");
    cmdEdit = button(this, kEditIdle, "cmdEdit");
    cmdDelet = button(this, QStringLiteral("删除 &D"), "cmdDelet");
    cmdClose = button(this, QStringLiteral("关闭 &L"), "cmdClose");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdNew, cmdCancel, cmdEdit, cmdDelet, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(note);
    left->addWidget(frame, 1);
    left->addWidget(dtaJiBue);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    for (QLineEdit* b : {txtCZF, txtSSF, txtJMT, txtTWT, txtGWF, txtQT})
        installKeyFilter(b, QStringLiteral("0123456789."), true);
    // The rent is always the sum of the five monthly items, whatever changed them.
    for (QLineEdit* b : {txtSSF, txtJMT, txtTWT, txtGWF, txtQT})
        connect(b, &QLineEdit::textChanged, this, &fJiBue::sumMonthly);

    connect(cmdNew, &QPushButton::clicked, this, &fJiBue::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &fJiBue::cmdEdit_Click);
    connect(cmdDelet, &QPushButton::clicked, this, &fJiBue::cmdDelet_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &fJiBue::cmdCancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &fJiBue::cmdClose_Click);
    connect(cmdXNJ, &QPushButton::clicked, this, &fJiBue::cmdXNJ_Click);
    connect(cmdYHE, &QPushButton::clicked, this, &fJiBue::cmdYHE_Click);
    connect(dtaFirst, &QPushButton::clicked, this, [this] { navigate(0); });
    connect(dtaPrevious, &QPushButton::clicked, this, [this] { navigate(1); });
    connect(dtaNext, &QPushButton::clicked, this, [this] { navigate(2); });
    connect(dtaLast, &QPushButton::clicked, this, [this] { navigate(3); });

    shown_.resize(bound_.size());
    Form_Load();
}

fJiBue::~fJiBue() {
    bActivated = false;
    if (counted_)
        Shared::iOpenForms -= 1;
}

void fJiBue::Form_Load() {
    cmdCancel->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDelet->setEnabled(false);
    EnableFields(false);
    Shared::iOpenForms += 1;
    counted_ = true;
    move(0, 0);
    resize(int(8250 / kTwipsPerPixel), int(5775 / kTwipsPerPixel));
    try {
        if (!DesktopShared::rsLevels || !Shared::cnn)
            throw AppError(ErrNo::Generic, QStringLiteral("收费级别没有打开"));
        rs_ = DesktopShared::rsLevels.get();
        // A box takes no more than its column holds, so a save is never refused for length.
        for (const Bound& b : bound_)
            if (int width = b.amount ? 0 : Shared::cnn->textWidth(QStringLiteral("收费级别"), b.field); width > 0)
                b.box->setMaxLength(width);
        rs_->requery();
        showRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

RecordSet& fJiBue::rs() {
    if (!rs_)
        throw AppError(ErrNo::Generic, QStringLiteral("收费级别没有打开"));
    return *rs_;
}

void fJiBue::sumMonthly() {
    txtStand->setText(monthlyRent({txtSSF->text(), txtJMT->text(), txtTWT->text(), txtGWF->text(), txtQT->text()})
                          .toGeneralString());
}

void fJiBue::EnableFields(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtCZF, txtGWF, txtJMT, txtMod1, txtMod2, txtName, txtQT, txtSSF,
                                                      txtTWT, dtpStart, cmdXNJ, cmdYHE})
        w->setEnabled(on);
    dtaJiBue->setEnabled(!on);
    bEditing = on;
}

void fJiBue::SetMode(int mode) {
    switch (mode) {
    case 0: {
        const int rows = rs_ ? rs_->recordCount() : 0;
        if (rows > 0 && rs_->editMode() == EditMode::None && !rs_->hasCurrent())
            rs_->moveFirst();
        cmdNew->setEnabled(true);
        cmdNew->setText(kNewIdle);
        cmdEdit->setText(kEditIdle);
        cmdEdit->setEnabled(rows > 0);
        cmdDelet->setEnabled(rows > 0);
        cmdCancel->setEnabled(false);
        cmdClose->setEnabled(true);
        EnableFields(false);
        dtaCaption->setText(QStringLiteral("共") + QString::number(rows) + QStringLiteral(" 个级别"));
        break;
    }
    case 1:
        cmdCancel->setEnabled(true);
        cmdClose->setEnabled(false);
        cmdDelet->setEnabled(false);
        cmdEdit->setEnabled(false);
        cmdNew->setText(kConfirm);
        EnableFields(true);
        dtaCaption->setText(QStringLiteral("正在新增级别..."));
        break;
    case 2:
        cmdNew->setEnabled(false);
        cmdDelet->setEnabled(false);
        cmdClose->setEnabled(false);
        cmdCancel->setEnabled(false);
        cmdEdit->setText(kConfirm);
        EnableFields(true);
        dtaCaption->setText(QStringLiteral("正在修改级别..."));
        break;
    default:
        break;
    }
}

void fJiBue::ShowPosition() {
    try {
        if (rs_ && rs_->hasCurrent())
            dtaCaption->setText(QStringLiteral("共:") + QString::number(rs_->recordCount()) + QStringLiteral(" 第: ") +
                                QString::number(rs_->absolutePosition() + 1));
    } catch (...) {
    }
}

void fJiBue::showRow() {
    RecordSet* r = rs_;
    const bool onRow = r && r->editMode() == EditMode::None && r->hasCurrent();
    shownBookmark_ = onRow ? r->bookmark() : QVariant();
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        const QString text = onRow ? r->text(bound_[i].field) : QString();
        bound_[i].box->setText(text);
        shown_[i] = text;
    }
    QDate d = onRow ? r->date(lvcol::Start) : QDate();
    if (!d.isValid())
        d = kUnchosenLevelDate;
    dtpStart->setDate(d);
    shownDate_ = dtpStart->date();
}

void fJiBue::backToShownRow() {
    RecordSet& r = rs();
    if (shownBookmark_.isNull() || !r.moveToBookmark(shownBookmark_))
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
}

void fJiBue::clearMarks() {
    for (const Bound& b : bound_)
        setTag(b.box, QString());
}

bool fJiBue::ValidateInput() {
    if (SetDefaultText(txtName, QStringLiteral("级别名称")))
        return false;
    for (QLineEdit* b : {txtCZF, txtSSF, txtJMT, txtTWT, txtGWF, txtQT})
        if (SetDefaultText(b, QStringLiteral("0")))
            return false;
    if (dtpStart->date() == kUnchosenLevelDate) {
        dtpStart->setFocus();
        return false;
    }
    // Every amount is charged in whole fen: a rent like 1.005 would make amounts no receipt shows,
    // and "2o" is no rent at all.
    for (const Bound& b : bound_)
        if (b.amount && b.box != txtStand && !takeAmount(b.box))
            return false;
    return true;
}

void fJiBue::writeRow(bool adding) {
    RecordSet& r = rs();
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        const Bound& b = bound_[i];
        if (b.box == txtStand)
            continue;
        const QString text = b.box->text();
        if (!adding && text == shown_[i])
            continue;
        if (b.amount && text.trimmed().isEmpty())
            r.setValue(b.field, QVariant());
        else if (b.amount)
            r.setValue(b.field, readAmount(text).value.toSql());
        else
            r.setValue(b.field, text);
    }
    // The rent from its five items, not from what the grey box shows.
    r.setValue(lvcol::Stand,
               monthlyRent({txtSSF->text(), txtJMT->text(), txtTWT->text(), txtGWF->text(), txtQT->text()}).toSql());
    if (adding || dtpStart->date() != shownDate_)
        r.setValue(lvcol::Start, dtpStart->date());
}

// The new level and the changes live in the boxes until 确定: the shared recordset, which the
// runs and other windows read, never holds a half-typed level.
void fJiBue::cmdNew_Click() {
    try {
        if (cmdNew->text() == kNewIdle) {
            leftBookmark_ = shownBookmark_;
            clearMarks();
            for (std::size_t i = 0; i < bound_.size(); ++i) {
                bound_[i].box->clear();
                shown_[i].clear();
            }
            shownBookmark_ = QVariant();
            dtpStart->setDate(kUnchosenLevelDate);
            SetMode(1);
            txtName->setFocus();
            return;
        }
        if (ValidateInput()) {
            RecordSet& r = rs();
            r.addNew();
            writeRow(true);
            r.update(); // the new level becomes the current one
            SetMode(0);
            showRow();
            ShowPosition();
            WriteLog(QStringLiteral("新增类型"), true);
        }
    } catch (const std::exception& e) {
        if (rs_) {
            CancelPendingEdit(*rs_);
            if (!leftBookmark_.isNull())
                rs_->moveToBookmark(leftBookmark_);
        }
        SetMode(0);
        showRow();
        ShowError(e);
    }
}

void fJiBue::cmdEdit_Click() {
    try {
        if (cmdEdit->text() == kEditIdle) {
            backToShownRow();
            clearMarks();
            SetMode(2);
            txtName->setEnabled(false); // a level keeps its name: the accounts refer to it
            WriteLog(QStringLiteral("修改类型"), true);
            return;
        }
        if (ValidateInput()) {
            backToShownRow();
            writeRow(false);
            SetMode(0);
            if (rs().editMode() != EditMode::None)
                rs().update();
            showRow();
            ShowPosition();
            WriteLog(QStringLiteral("修改类型"), true);
        }
    } catch (const std::exception& e) {
        if (rs_)
            CancelPendingEdit(*rs_);
        SetMode(0);
        showRow();
        ShowError(e);
    }
}

void fJiBue::cmdDelet_Click() {
    if (msgBox(QStringLiteral("删除该类型前必须确认无该类型的用户，否则将不能删除该类型!真的删除吗?"),
               Buttons::YesNo, Icon::Exclamation, QString(), 2) != Answer::Yes)
        return;
    QString name;
    try {
        RecordSet& r = rs();
        backToShownRow(); // the level the clerk sees, wherever another window left the recordset
        name = r.text(lvcol::Name);
        r.remove(); // the data file refuses a level that accounts still use
        if (r.eof()) {
            if (r.recordCount() > 0)
                r.moveFirst();
            else
                r.requery();
        }
        showRow();
        WriteLog(QStringLiteral("删除类型"), true);
        SetMode(0);
        ShowPosition();
    } catch (const AppError& e) {
        WriteLog(QStringLiteral("删除类型"), false);
        if (e.description().contains(kInUse)) {
            // Said plainly, with the level's name: the subscribers must get another level first.
            msgBox(QStringLiteral("不能删除收费级别'") + name + QStringLiteral("'：") + e.description() +
                       QStringLiteral("\n请先把该级别的用户改为其他级别，再删除该级别。"),
                   Buttons::OK, Icon::Exclamation);
        } else {
            ShowError(e);
        }
        showRow();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("删除类型"), false);
        ShowError(e);
    }
}

void fJiBue::cmdCancel_Click() {
    try {
        if (rs_) {
            CancelPendingEdit(*rs_);
            if (!leftBookmark_.isNull())
                rs_->moveToBookmark(leftBookmark_);
        }
        SetMode(0);
        showRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fJiBue::cmdClose_Click() {
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool fJiBue::runBuilder(bool discount) {
    tariffs::fMoneyMode builder(&Exresstion, MainFrame::instance() ? static_cast<QWidget*>(MainFrame::instance()) : this);
    if (discount) {
        builder.Lst->addItem(QStringLiteral("J 缴费额"));
    } else {
        builder.Lst->addItem(QStringLiteral("D 欠费天数"));
        builder.Lst->addItem(QStringLiteral("Q 欠费额"));
    }
    builder.bYHE = discount;
    builder.txtMoney->setMaxLength((discount ? txtMod2 : txtMod1)->maxLength());
    return builder.run() == QDialog::Accepted;
}

void fJiBue::cmdXNJ_Click() {
    try {
        // Closing the builder any other way than with 确定 leaves the formula the box holds.
        if (runBuilder(false))
            txtMod1->setText(Exresstion);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fJiBue::cmdYHE_Click() {
    try {
        if (runBuilder(true))
            txtMod2->setText(Exresstion);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fJiBue::navigate(int how) {
    try {
        RecordSet& r = rs();
        if (r.recordCount() <= 0)
            return;
        switch (how) {
        case 0:
            r.moveFirst();
            break;
        case 1:
            r.movePrevious();
            if (r.bof())
                r.moveFirst();
            break;
        case 2:
            r.moveNext();
            if (r.eof())
                r.moveLast();
            break;
        default:
            r.moveLast();
            break;
        }
        showRow();
        ShowPosition();
    } catch (const std::exception&) {
    }
}

void fJiBue::Form_Activate() {
    if (bActivated) {
        // The runs and other windows move the shared recordset.
        if (!bEditing)
            showRow();
        return;
    }
    try {
        RecordSet& r = rs();
        if (r.recordCount() > 0) {
            r.moveLast();
            r.moveFirst();
        }
        SetMode(0);
        bActivated = true;
        showRow();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

bool fJiBue::Form_Deactivate() {
    if (!bEditing)
        return true;
    msgBox(kStayMessage, Buttons::OK, Icon::Critical);
    return false;
}

void fJiBue::watchMdi() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || sub == watched_ || !sub->mdiArea())
        return;
    watched_ = sub;
    QMdiArea* area = sub->mdiArea();
    sub->move(sub->x(), 0);
    if (area->activeSubWindow() == sub) {
        wasActive_ = true;
        Form_Activate();
    }
    connect(area, &QMdiArea::subWindowActivated, this, [this, area](QMdiSubWindow* active) {
        if (!watched_)
            return;
        if (active == watched_) {
            wasActive_ = true;
            Form_Activate();
            return;
        }
        if (wasActive_ && active) {
            if (bEditing) {
                area->setActiveSubWindow(watched_);
                Form_Deactivate();
                return;
            }
            wasActive_ = false;
        }
    });
}

void fJiBue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    watchMdi();
    if (!watched_ && !bActivated)
        Form_Activate();
}

void fJiBue::closeEvent(QCloseEvent* e) {
    if (bEditing) {
        msgBox(kStayMessage, Buttons::OK, Icon::Critical);
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void fJiBue::keyPressEvent(QKeyEvent* e) {
    // A child window has no dialog default and cancel buttons of its own.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled())
                b->click();
            else if (cmdNew->isEnabled())
                cmdNew->click();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            if (cmdCancel->isEnabled())
                cmdCancel->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

} // namespace tv::dunsel
