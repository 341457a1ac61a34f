#pragma once
// The work-order window "派 工 单" both editions have: the boxes and buttons every order has, the
// three states' key handling (Enter presses the default button, Esc cancels, the business type is
// chosen from its list only), the refusal to let the clerk switch away while an order is open,
// the one instance per process, and the steps of starting, looking up, editing and deleting
// orders. Each edition's window derives from it (through OrderWindow below), makes and lays out
// its own boxes, and says what its orders, subscribers, checks and hand-offs are.

#include "AppError.h"
#include "Dialogs.h"
#include "NumberCounter.h"
#include "OrderBook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMdiSubWindow;

namespace tv::workorders {

class WorkOrderWindow : public QWidget {
    Q_OBJECT
public:
    ~WorkOrderWindow() override;
    static void destroyInstance();

    bool bEditing = false;

    // The boxes and buttons every edition's window has (each edition makes them, under these names).
    QLineEdit* txtLiuShuiHao = nullptr;
    QLineEdit* txtGongdanBanHao = nullptr;
    QComboBox* cboLeiXing = nullptr;
    QDateEdit* dtpStar = nullptr;
    QLineEdit* txtBeiZhu = nullptr;
    QLineEdit *txtName = nullptr, *txtDanHua = nullptr, *txtLianXiRen = nullptr, *txtAddress = nullptr;
    QGroupBox* Fraold = nullptr;
    QPushButton *cmdNew = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr, *cmdDeleteAll = nullptr, *cmdPrint = nullptr,
                *cmdSetup = nullptr, *cmdNewUser = nullptr, *cmdShouFei = nullptr, *cmdCancel = nullptr;

    // The window's three states: browsing the orders, adding one, editing the one shown.
    enum class Status { Browse, Add, Edit };
    // Puts the window in `status`: the boxes take input only while an order is open, the buttons
    // offered and their captions follow, and bEditing says whether an order is open.
    void DoStatus(Status status);
    // The edition's boxes of an order take input (true) or only show it.
    virtual void ControlsEnabled(bool flag) = 0;
    virtual void doSplash(bool bClear) = 0;
    virtual bool bCheckEnabled() = 0;
    virtual void doPrint(bool bShowSetup) = 0;
    virtual void SplashYongHu(bool bClear) = 0;
    // Finds the subscriber typed in txtLiuShuiHao and loads him; nothing when the box is empty.
    void doFind();
    // The payer the payment window handed over: what a click into the empty name or address box
    // of a move's other data fills in.
    QString payerName() const { return payerName_; }
    QString payerAddress() const { return payerAddress_; }
    void doTxtSel(QLineEdit* txt);

public slots:
    virtual void CmdNew_Click() = 0;
    virtual void cmdEdit_Click() = 0;
    virtual void cmdDelete_Click() = 0;
    virtual void cmdDeleteAll_Click() = 0;
    virtual void cmdCancel_Click() = 0;
    virtual void cmdNewUser_Click() = 0;
    virtual void cmdShouFei_Click() = 0;
    virtual void cboLeiXing_Change() = 0;
    virtual void txtGongdanBanHao_KeyUp() = 0;

public:
    // The clerk switching among the program's windows (the window's frame in the main window
    // becoming active, or another one), not Qt's window activation, which every message box
    // triggers as well. Coming back after a refused switch is no new activation.
    virtual void Form_Activate() {}
    // Left while an order is open (bEditing): refused once, however many activations the switch
    // took, and the window takes the keyboard back with the order as it was.
    void Form_Deactivate();

    static const QString kLeaveRefused;

protected:
    // What differs in the shared part of the editions' windows.
    struct Edition {
        // The captions whose letters differ (the other buttons read alike in both).
        QString printCaption, setupCaption, newUserCaption;
        // The business types the type list offers.
        QStringList types;
        // The window's height in pixels (its width is kFormWidth).
        int height = 0;
        // Framed in the main window: what the frame adds to the window's size, whether it may be
        // maximised, and where it is placed (nowhere in particular when not given).
        QSize frameExtra{0, 0};
        bool frameMaximizable = true;
        std::optional<QPoint> framePlace;
        // How a failure is shown and who the operator is.
        std::function<void(const std::exception& e)> showFailure;
        std::function<QString()> operatorName;
        // The release of the Enter that started a lookup by number looks the number up too.
        bool numberLookupOnEnter = false;
        // Back to browsing, the order commands are offered as they were for the order shown
        // before; otherwise for the order now current.
        bool offerForOrderShownBefore = false;
        // While an order is edited the disabled 新增 button reads as the confirming one too.
        bool confirmOnNewWhileEditing = false;
    };
    explicit WorkOrderWindow(QWidget* parent = nullptr);

    // Makes the shared boxes and the buttons (the edition lays them out); connects the buttons.
    void makeControls(Edition edition);
    static QLineEdit* edit(const char* name);
    static QDateEdit* picker(const char* name);
    // A button of the window: Enter presses the default button, whatever button has the focus.
    static QPushButton* button(const char* name, const QString& caption);
    // One of the frames of a subscriber's data: a captioned box and its label on each row (the
    // label, when asked for, kept under `label` and named `labelName`; the box's refusals name it).
    struct FrameRow {
        QString caption;
        QWidget* box = nullptr;
        QLabel** label = nullptr;
        const char* labelName = nullptr;
    };
    static QGroupBox* dataFrame(const char* name, const QString& title, const QList<FrameRow>& rows);
    // The frame of the subscriber's data: the edition's rows `before`, then the name, phone,
    // contact and address every order has, then the rows `after`.
    QGroupBox* subscriberFrame(const char* name, const QList<FrameRow>& before, const QList<FrameRow>& after = {});
    // The subscriber's data and the other data of a move side by side, sharing the width.
    static QHBoxLayout* sideBySide(QGroupBox* left, QGroupBox* right);
    // Called once the edition's boxes are made and laid out: the boxes of a move's other data that
    // a click fills with the payer's name and address when empty, the boxes a click selects, and
    // the extra boxes whose key releases go to keyReleased(). The tab order follows the layout.
    void watch(QLineEdit* payerNameBox, QLineEdit* payerAddressBox, std::initializer_list<QWidget*> selectOnClick,
               std::initializer_list<QWidget*> others = {});
    void paint(QWidget* w, bool white);
    // One step of the load: a failure goes to the caption and the load goes on.
    void loadStep(const std::function<void()>& f);
    // The window at its own size.
    void fitForm() { resize(kFormWidth, edition_.height); }
    // The end of the load: the counter setting PaiGongDanNum read (its text and the counter of the
    // next order), and the caption saying so.
    void finishLoading();
    // A new order was stored under `number`: the counter moves on from it, and is kept; the
    // caption says it is saved.
    void numberStored(const QString& number, qint64 counter);
    // A counter setting that is no plain number stores nothing until it is mended: throws then.
    static void counterReadable();
    void clearTags(std::initializer_list<QObject*> boxes);
    // The payment window's subscriber, handed over for an order: his name, phone and address in
    // the boxes, and kept as the payer.
    void showPayer(const QString& name, const QString& phone, const QString& address);
    // The checks' common start: `firstBox` stops once, then a business type must be chosen. True
    // when the checks go on.
    bool typeChecked(QWidget* firstBox);
    // A suspension ("报停") of a subscriber who is suspended already is refused, the focus on the
    // type: true then.
    bool suspendedAlready(bool suspended);
    // The checks' common end: blank dates get today and tomorrow, one stop each; then the remark
    // stops once. True when the order may be saved.
    bool datesAndRemarkChecked(QDateEdit* appointed, const std::function<bool()>& datesVisited);
    // False with the refusal naming the box, and the focus on it, when a box the order is written
    // from (every enabled box with a label) holds a text no order can store.
    bool textsTaken();
    // A failed action: its description goes to the caption and to the error box.
    void reportFailure(const std::exception& e);
    // The buttons that act on the order shown (修改, 删除, 删除全部, 打印): offered when there is one.
    void offerOrderCommands(bool haveOrder);
    // Each check either stops (true: the clerk completes the control it points at) or lets the
    // next run; a failure inside a check is shown and the next one runs.
    template <class F>
    bool check(F f)
    {
        try {
            return f();
        } catch (const std::exception& e) {
            showFailure(e);
        }
        return false;
    }

    void showFailure(const std::exception& e) { edition_.showFailure(e); }

    // The edition's parts.
    // Looks up `typed` and loads the subscriber found (or clears the boxes when nobody is).
    virtual void lookUp(const QString& typed) = 0;
    virtual void keyReleased(QObject* watched, int key) { Q_UNUSED(watched) Q_UNUSED(key) }
    // Whether an order is current (shown or not).
    virtual bool orderCurrent() const = 0;
    // What else of the edition's window follows a change of state, after DoStatus set the rest.
    virtual void statusShown() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // While an order is open the window does not close (nor does the program): the order stays as
    // typed until the clerk stores or gives it up. Otherwise it is hidden, ready to be shown again.
    void closeEvent(QCloseEvent* event) override;

    template <class W>
    static W* instanceOf()
    {
        if (!s_instance)
            s_instance = new W;
        return static_cast<W*>(s_instance);
    }
    static WorkOrderWindow* existingWindow() { return s_instance; }

    // State the editions name in their own words.
    qint64 counter_ = 0;       // the counter of the next order
    QString counterText_;      // the counter setting's text, then the number of the order being added
    QString bookmark_;         // the order to go back to when adding is cancelled
    bool found_ = false;       // a subscriber is loaded
    bool haveOrder_ = false;   // an order is current
    QString payerName_, payerAddress_; // the payer handed over (showPayer)
    bool refusingSwitch_ = false;
    Edition edition_;
    QLineEdit* payerNameBox_ = nullptr;
    QLineEdit* payerAddressBox_ = nullptr;

    static const QString kBrowseNew, kBrowseEdit, kConfirm;
    // What a date box shows for no date.
    static const QDate kBlankDate;
    // Both windows are 9555 twips wide, at 15 twips a pixel.
    static constexpr int kFormWidth = 9555 / 15;

private:
    // Gives the main window's frame the window's size the first time it is shown in it.
    void frame(QMdiSubWindow* sub);
    void onSubWindowActivated(QMdiSubWindow* active);
    // The refusal, once the window that took the activation is in: the clerk is told why, and
    // the window is in front again with the keyboard where it was.
    void refuseLeaving();
    void bringToFront();

    static WorkOrderWindow* s_instance;
    bool framed_ = false;
    QPointer<QMdiSubWindow> frame_; // the main window's frame around the window
    bool activeInArea_ = false;     // the frame is the main window's active one
    bool takeBackPending_ = false;  // a refused switch waits to be told and taken back
    QPointer<QWidget> keyboard_;    // the control of the window that last had the keyboard
};

// The steps that read and write the edition's orders, over its store (an OrderBook of its order
// type, with its subscriber type).
template <class Store, class Order, class Subscriber>
class OrderWindow : public WorkOrderWindow {
public:
    // The order the window stands on; the subscriber loaded by the lookup.
    const std::optional<Order>& currentOrder() const { return current_; }
    const std::optional<Subscriber>& loadedSubscriber() const { return user_; }

    void cmdDelete_Click() override
    {
        if (msgBox(QStringLiteral("真的删除 '") + txtGongdanBanHao->text() + QStringLiteral("'吗？"), Buttons::YesNo, Icon::Exclamation) !=
            Answer::Yes)
            return;
        try {
            if (!current_)
                throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
            auto s = store();
            const QString gone = current_->number;
            s->deleteOrder(gone);
            bookmark_.clear();
            setWindowTitle(QStringLiteral("成功删除单据!"));
            current_ = inPlaceOf(*s, gone);
            showRemaining();
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    }

    void cmdDeleteAll_Click() override
    {
        if (edition_.operatorName() != QStringLiteral("管理员")) {
            beep();
            msgBox(QStringLiteral("必须由系统管理员删除所有收费记录的权限!"), Buttons::OK, Icon::Critical);
            return;
        }
        // Every order of every workstation goes, and cannot be brought back: asked once, No by default.
        if (msgBox(QStringLiteral("真的删除全部派工单吗？删除后将不能恢复！"), Buttons::YesNo, Icon::Exclamation, QString(), 2) !=
            Answer::Yes)
            return;
        try {
            auto s = store();
            s->deleteAll();
            bookmark_.clear();
            afterDeleteAll(*s);
        } catch (const std::exception& e) {
            showFailure(e);
        }
    }

    // The two-press edit: the first press opens the order shown for editing, the second stores it
    // over that order. With no order shown there is nothing to edit: the empty boxes are never
    // stored over an order.
    void cmdEdit_Click() override
    {
        if (cmdEdit->text() == kBrowseEdit) {
            if (haveOrder_ && current_)
                DoStatus(Status::Edit);
            return;
        }
        if (!textsTaken())
            return;
        try {
            if (!current_)
                throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
            saveEdit();
        } catch (const OrderChanged& e) {
            // Another desk stored its edit first: nothing of this one is stored, and the window
            // browses the order as it now stands, for the clerk to edit again.
            setWindowTitle(e.description());
            msgBox(e.description(), Buttons::OK, Icon::Exclamation);
            showStoredOrder();
            ClearFieldTags();
        } catch (const std::exception& e) {
            reportFailure(e);
            // The edit cannot be stored as it stands (another desk may have deleted the order):
            // the clerk may give it up now.
            cmdCancel->setEnabled(true);
        }
    }

    // The two-press new order: the first press starts one, the second stores it.
    void CmdNew_Click() override
    {
        if (cmdNew->text() == kBrowseNew)
            startNewOrder();
        else
            saveNewOrder();
    }

    void txtGongdanBanHao_KeyUp() override
    {
        if (!bEditing) {
            const QString number = txtGongdanBanHao->text();
            if (number.isEmpty()) {
                txtGongdanBanHao->setFocus();
                return;
            }
            try {
                current_ = store()->order(number);
                haveOrder_ = current_.has_value();
                if (current_) {
                    doSplash(false);
                    setWindowTitle(foundCaption_ + number + QStringLiteral("'的工程申请单!"));
                } else {
                    doSplash(true); // a search that finds nothing leaves no current order
                    setWindowTitle(QStringLiteral("找不到编号为 '") + number + QStringLiteral("'的工程申请单!"));
                }
            } catch (const std::exception& e) {
                reportFailure(e);
                return;
            }
        }
        DoStatus(Status::Browse);
    }

    void lookUp(const QString& typed) override
    {
        user_ = findSubscriber(typed);
        SplashYongHu(!user_);
    }

protected:
    OrderWindow(QString foundCaption, QWidget* parent)
        : WorkOrderWindow(parent), foundCaption_(std::move(foundCaption))
    {
    }
    virtual std::unique_ptr<Store> store() const = 0;
    // The second press of "新增 &N" (it reads "确定 &O"): checks the order typed and stores it.
    virtual void saveNewOrder() = 0;
    // The subscriber `typed` names (by his number, or as the clerk picks him from those it
    // matches); nullopt when nobody is.
    virtual std::optional<Subscriber> findSubscriber(const QString& typed) = 0;
    // The subscriber loaded, as the register now holds him (nullopt: he is gone).
    virtual std::optional<Subscriber> reloaded(const Subscriber& loaded) const = 0;
    virtual void ClearFieldTags() = 0;
    // Stores the edits of the current order (then editStored()); may refuse with a message and
    // return.
    virtual void saveEdit() = 0;
    // Browsing what is stored once an order is gone or given up: the current order, or, when
    // there is none, an empty window offering only what applies to no order.
    virtual void showRemaining() = 0;
    // After every order was deleted.
    virtual void afterDeleteAll(Store& s) = 0;

    // The order to stand on once `gone` is no longer stored: the one after it, else the first;
    // nullopt when none is left.
    static std::optional<Order> inPlaceOf(const Store& s, const QString& gone)
    {
        std::optional<Order> o = s.nextOrder(gone);
        if (!o)
            o = s.firstOrder();
        return o;
    }

    // 取消 while editing an order (it is offered after a store of the edit failed): the window
    // goes back to the order as stored, or, when another desk deleted it meanwhile, to the order
    // in its place. False when no order is being edited.
    bool cancelEdit()
    {
        if (!bEditing || cmdEdit->text() != kConfirm)
            return false;
        showStoredOrder();
        setWindowTitle(QStringLiteral("已取消新增!"));
        ClearFieldTags();
        return true;
    }

    // Browsing the order being edited as it is now stored, or, when another desk deleted it
    // meanwhile, the order in its place. When the orders cannot be read the clerk is told, and
    // the window shows no order rather than the one edited as it was read before.
    void showStoredOrder()
    {
        try {
            if (current_) {
                auto s = store();
                const QString number = current_->number;
                current_ = s->order(number);
                if (!current_)
                    current_ = inPlaceOf(*s, number);
            }
        } catch (const std::exception& e) {
            current_.reset();
            reportFailure(e);
        }
        skipOnFailure([&] { showRemaining(); }); // only shows what was read above
    }

    // The first press of "新增 &N": a new order under the next number (the counter padded to the
    // counter setting's width), the form cleared, the key of the last order selected in the search
    // box (Enter takes it again, typing replaces it).
    void startNewOrder()
    {
        // The number is made from the counter in hand, the state set and the boxes emptied:
        // nothing is read or stored, and each step carries on when the one before fails.
        skipOnFailure([&] { counterText_ = paddedNumber(counter_, int(counterText_.size())); });
        skipOnFailure([&] { DoStatus(Status::Add); }); // only boxes and buttons
        skipOnFailure([&] { doSplash(true); }); // only empties the boxes
        txtGongdanBanHao->setText(counterText_);
        bookmark_ = current_ ? current_->number : QString();
        setWindowTitle(QStringLiteral("正在新增..."));
        txtLiuShuiHao->setFocus();
        txtLiuShuiHao->selectAll();
        ClearFieldTags();
        found_ = false;
        user_.reset();
    }

    // Runs `save`; a refusal because the subscriber changed since he was loaded is told, with him
    // shown as he now is, and the order stays open. True when stored.
    template <class Save>
    bool saveUnlessChanged(Save save)
    {
        const std::optional<Subscriber> loaded = user_;
        try {
            save();
            return true;
        } catch (const SubscriberReplaced& e) {
            // He is no longer the subscriber loaded: nothing stored; the order stays open with the
            // subscriber as the register now holds him, for the clerk to check. When the register
            // cannot be read the clerk is told so, and nobody stays loaded.
            msgBox(e.description(), Buttons::OK, Icon::Exclamation);
            try {
                user_ = loaded ? reloaded(*loaded) : std::nullopt;
            } catch (const std::exception& failure) {
                user_.reset();
                reportFailure(failure);
            }
            // Shows him or empties his boxes; a read inside it tells its own failure.
            skipOnFailure([&] { SplashYongHu(!user_.has_value()); });
        } catch (const OrderRefused& e) {
            // Another desk changed him since he was loaded: warned as the entry checks warn, with
            // his state as it now stands. Should he not be read again, only the entry checks miss
            // it: the next save reads him inside the store, which refuses the order or tells why not.
            skipOnFailure([&] {
                if (loaded)
                    user_ = reloaded(*loaded);
            });
            msgBox(e.description(), Buttons::OK, Icon::Exclamation);
            cboLeiXing->setFocus();
        } catch (const std::exception& e) {
            // Nothing was stored: the order stays on screen as typed, for the clerk to mend and save.
            reportFailure(e);
        }
        return false;
    }

    // The boxes every order has, shown from `o` (the appointed date in `appointed`); an order
    // without a date shows the blank one.
    void showOrderFields(const Order& o, QDateEdit* appointed)
    {
        txtGongdanBanHao->setText(o.number);
        txtName->setText(o.name);
        txtAddress->setText(o.address);
        txtDanHua->setText(o.phone);
        txtLianXiRen->setText(o.contact);
        dtpStar->setDate(o.accepted.isValid() ? o.accepted : kBlankDate);
        appointed->setDate(o.appointed.isValid() ? o.appointed : kBlankDate);
        txtBeiZhu->setText(o.remark);
    }
    // The fields every order has, as the boxes hold them.
    void readOrderFields(Order& o, const QDateEdit* appointed) const
    {
        o.number = txtGongdanBanHao->text();
        o.type = cboLeiXing->currentText();
        o.name = txtName->text();
        o.address = txtAddress->text();
        o.phone = txtDanHua->text();
        o.contact = txtLianXiRen->text();
        o.accepted = dtpStar->date();
        o.appointed = appointed->date();
        o.remark = txtBeiZhu->text();
    }
    // The boxes of the subscriber loaded that every order has.
    void showSubscriberFields(const Subscriber& u)
    {
        txtName->setText(u.name);
        txtDanHua->setText(u.phone);
        txtAddress->setText(u.address);
    }

    // An edit stored: the order read back and the window browsing it.
    void editStored(Store& s, const QString& number)
    {
        current_ = s.order(number);
        DoStatus(Status::Browse);
        setWindowTitle(QStringLiteral("完成修改单据!"));
    }

    bool orderCurrent() const override { return current_.has_value(); }

    std::optional<Order> current_;
    std::optional<Subscriber> user_;

private:
    QString foundCaption_;
};

} // namespace tv::workorders
