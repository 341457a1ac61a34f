/*
 * Runs two small windows that list names, add one typed into a prompt and delete the selected one.
 * The common base class builds the controls and handles the clicks, while each subclass supplies
 * its texts and, through names(), its NameList. Database access, window counting and reactions to
 * a change go through one replaceable PickListEdition object, which is looked up again at each
 * use. An add or delete goes to the database first, and the visible list follows once that has
 * succeeded.
 */
#include "PickListWindows.h"

#include "AppError.h"
#include "Dialogs.h"
#include "NameList.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "TypedText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tv {

namespace {
// Window sizes are given in twips: 5490 by 4245 divided by 15 gives 366 by 283 pixels.
constexpr double kTwipsPerPixel = 15.0;

const QString kAreaTable = QStringLiteral("区域");
const QString kInstallerTable = QStringLiteral("安装人员");
const QString kAreaColumn = QStringLiteral("名称");
const QString kInstallerColumn = QStringLiteral("Name");

// Holds the installer list beyond the life of a window, for an edition whose keepsInstallerList()
// returns true.
std::unique_ptr<NameList>& installerList()
{
    static std::unique_ptr<NameList> l;
    return l;
}

// Starts out with a default edition, so there is an object to use even when none was installed.
std::shared_ptr<PickListEdition>& editionSlot()
{
    static std::shared_ptr<PickListEdition> e = std::make_shared<PickListEdition>();
    return e;
}

// Turns a null database into an AppError, which the window constructors catch and show.
Db& openDatabase()
{
    Db* db = pickListEdition().database();
    if (!db)
        throw AppError(ErrNo::Generic, QStringLiteral("没有打开数据库"));
    return *db;
}
} // namespace

Db* PickListEdition::database() { return Shared::cnn.get(); }

void PickListEdition::openForms(int delta) { Shared::iOpenForms += delta; }

void setPickListEdition(std::shared_ptr<PickListEdition> edition)
{
    // Null brings back the default edition, so the slot is not left empty and pickListEdition()
    // can dereference it without a check.
    editionSlot() = edition ? std::move(edition) : std::make_shared<PickListEdition>();
}

PickListEdition& pickListEdition() { return *editionSlot(); }

PickListWindow::PickListWindow(const Texts& texts, QWidget* parent) : QWidget(parent), texts_(texts)
{
    // Closing deletes the window, which empties the QPointer behind instance() and lets the next
    // call build a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts.caption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));

    // Left: title (drawn twice, the second a little offset, for the engraved look), what the
    // list is for, how to use the window, and an icon.
    auto* left = new QWidget(this);
    left->setFixedWidth(150);
    lbltitle = new QLabel(texts.title, left);
    lbltitle->setObjectName("lbltitle");
    lbltitleShadow = new QLabel(texts.title, left);
    lbltitleShadow->setObjectName("lbltitle");
    QFont tf = lbltitle->font();
    tf.setPointSize(14);
    tf.setBold(true);
    lbltitle->setFont(tf);
    lbltitleShadow->setFont(tf);
    lbltitleShadow->setStyleSheet("color: #808080;");
    lbltitle->setStyleSheet("color: #000080;");
    lbltitleShadow->move(9, 9);
    lbltitle->move(8, 8);
    // The two labels overlap, so the blue one must be on top; the grey copy then shows one pixel
    // to the right and below.
    lbltitle->raise();
    Label13 = new QLabel(texts.purpose, left);
    Label13->setObjectName("Label13");
    Label13->setWordWrap(true);
    Label13->setGeometry(4, 44, 142, 80);
    Label1 = new QLabel(texts.usage, left);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setGeometry(4, 126, 142, 80);
    auto* icon = new QLabel(left);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    icon->setGeometry(8, 210, 32, 32);

    Lst = new QListWidget(this);
    Lst->setObjectName("Lst");

    cmdAdd = new QPushButton(QStringLiteral("增加 &A"), this);
    cmdAdd->setObjectName("cmdAdd");
    cmdAdd->setDefault(true);
    cmdDelete = new QPushButton(QStringLiteral("删除 &D"), this);
    cmdDelete->setObjectName("cmdDelete");
    cmdDelete->setEnabled(false);
    cmdClose = new QPushButton(QStringLiteral("关闭 &C"), this);
    cmdClose->setObjectName("cmdClose");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(left);
    row->addWidget(Lst, 1);
    row->addLayout(buttons);

    resize(int(texts.widthTwips / kTwipsPerPixel), int(texts.heightTwips / kTwipsPerPixel));

    connect(Lst, &QListWidget::itemSelectionChanged, this,
            [this] { cmdDelete->setEnabled(!Lst->selectedItems().isEmpty()); });
    connect(cmdAdd, &QPushButton::clicked, this, &PickListWindow::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &PickListWindow::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &PickListWindow::cmdClose_Click);

    // The destructor's -1 balances this +1; counted_ records that it was made.
    pickListEdition().openForms(+1);
    counted_ = true;
}

PickListWindow::~PickListWindow()
{
    if (counted_)
        pickListEdition().openForms(-1);
}

// Calls the virtual names(), so it belongs in the subclass constructor after the list is opened.
// Called from the base constructor, it could not reach the subclass's override.
void PickListWindow::fill()
{
    Lst->clear();
    Lst->addItems(names().names());
    cmdDelete->setEnabled(false);
}

void PickListWindow::cmdAdd_Click()
{
    const std::optional<QString> answer = inputBox(texts_.prompt, defaultTitle(), QString());
    // No answer and an empty one both end the action without a message.
    if (!answer || answer->isEmpty())
        return;
    // The prompt asks for a name; the refusal names the list by its title.
    if (const auto refused = textRefusal(texts_.title, *answer)) {
        msgBox(*refused, Buttons::OK, Icon::Exclamation);
        return;
    }
    try {
        names().add(*answer);
    } catch (const AppError& e) {
        ShowError(e);
        return;
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // The name is appended instead of reading the table again, so it stands last until the next
    // fill().
    Lst->addItem(*answer);
    afterChange();
}

void PickListWindow::cmdDelete_Click()
{
    QListWidgetItem* item = Lst->currentItem();
    // clearSelection() leaves the current item current, so without the isSelected() test a name
    // that is no longer highlighted could be deleted.
    if (!item || !item->isSelected()) {
        cmdDelete->setEnabled(false);
        return;
    }
    const QString name = item->text();
    if (msgBox(texts_.deleteQuestion.arg(name), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    bool removed = false;
    try {
        removed = names().remove(name);
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Only a row really deleted leaves the list; a name that is not found stays.
    if (removed) {
        // takeItem() gives up ownership, so the item must be deleted here.
        delete Lst->takeItem(Lst->row(item));
        afterChange();
    }
    // Removing a row can make its neighbour current and selected; clearing that means the next
    // deletion needs a fresh choice. It also runs after a failure or an unfound name.
    Lst->clearSelection();
    cmdDelete->setEnabled(false);
}

void PickListWindow::cmdClose_Click()
{
    // Inside the main window the frame must go too, or an empty frame is left behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void PickListWindow::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
}

void PickListWindow::keyPressEvent(QKeyEvent* e)
{
    // A child window has no dialog default button of its own: Enter adds.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        cmdAdd->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- regions ----

namespace {
// A QPointer becomes null when its window is destroyed, so instance() does not hand out a dangling
// pointer.
QPointer<fQiYi>& qiYiInstance()
{
    static QPointer<fQiYi> p;
    return p;
}
QPointer<fAZRY>& azryInstance()
{
    static QPointer<fAZRY> p;
    return p;
}
} // namespace

// With create false this is a plain lookup and returns null while no window is registered. A
// window built directly through the constructor is not registered.
fQiYi* fQiYi::instance(bool create)
{
    if (!qiYiInstance() && create)
        qiYiInstance() = new fQiYi;
    return qiYiInstance();
}

fQiYi::fQiYi(QWidget* parent)
    : PickListWindow({QStringLiteral("用户区域"), QStringLiteral(" 区 域 "),
                      QStringLiteral("   将用户按一定行政或自然区域划分以方便管理用户。"),
                      QStringLiteral("   点击增加可以新增区域。选中要删除的区域可以删除冗余区域。"),
                      QStringLiteral("请输入区域名称:"), QStringLiteral("真的删除区域 '%1'吗?"), kAreaColumn,
                      5490, 4245},
                     parent)
{
    setObjectName("fQiYi");
    // Errors are shown and not passed on, so the window still opens. If list_ could not be made,
    // the list stays empty and a later add ends in the AppError thrown by names(), which the click
    // handler shows.
    try {
        list_ = std::make_unique<NameList>(openDatabase(), kAreaTable, kAreaColumn);
        fill();
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

fQiYi::~fQiYi() = default;

NameList& fQiYi::names()
{
    if (!list_)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("区域"));
    return *list_;
}

void fQiYi::afterChange()
{
    // the edition's refresh of the regions other windows fill from; the change itself is stored
    skipOnFailure([] { pickListEdition().regionsChanged(); });
}

void fQiYi::closeEvent(QCloseEvent* e)
{
    // closing the account window listing the old regions; one with an entry open refuses and says so
    skipOnFailure([] { pickListEdition().regionsUnloaded(); });
    PickListWindow::closeEvent(e);
}

// ---- installers ----

fAZRY* fAZRY::instance(bool create)
{
    if (!azryInstance() && create)
        azryInstance() = new fAZRY;
    return azryInstance();
}

fAZRY::fAZRY(QWidget* parent)
    : PickListWindow({QStringLiteral("安装人员"), QStringLiteral(" 安装人员 "),
                      QStringLiteral("   可以设定安装人员，以在发生业务时备选。"),
                      QStringLiteral("   点击增加可以新增人员。选中列表人员可以删除冗余人员。"),
                      QStringLiteral("请输入安装人员:"), QStringLiteral("真的删除人员 '%1'吗?"), kInstallerColumn,
                      5610, 4275},
                     parent)
{
    setObjectName("fAZRY");
    try {
        // The list has one of two owners. Normally it is own_ and goes with the window. If the
        // edition keeps it, the first opening puts it in the shared slot, and later windows are
        // filled from that same recordset.
        if (!pickListEdition().keepsInstallerList())
            own_ = std::make_unique<NameList>(openDatabase(), kInstallerTable, kInstallerColumn);
        else if (!installerList())
            installerList() = std::make_unique<NameList>(openDatabase(), kInstallerTable, kInstallerColumn);
        fill();
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

fAZRY::~fAZRY() = default;

// Only the shared list is freed. A window still open on it gets the AppError from names() at its
// next add or delete, because the slot is filled again only when a window is constructed.
void fAZRY::resetList() { installerList().reset(); }

NameList& fAZRY::names()
{
    // own_ is asked first, so a window that opened its own list stays with it even if another
    // edition is installed meanwhile.
    if (own_)
        return *own_;
    if (!installerList())
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("安装人员"));
    return *installerList();
}

} // namespace tv
