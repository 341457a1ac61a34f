/*
 * Shows search hits in a modal list and leaves the key of the chosen entry in sName. Callbacks set
 * by the caller decide what a selection does: rUser must accept the entry's cable number before
 * the key is stored, and SetText then runs unless bTagPaiGong is set. Showing the dialog, clicking
 * and moving with the keys all go through lst_ItemClick. The callbacks and the flag stay on the
 * shared instance until they are replaced or it is unloaded.
 */
#include "fPayFind.h"

#include "MainFrame.h"
#include "Modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::dunsel {

namespace {
// QPointer turns null by itself if the parent window destroys the dialog first, so instance() then
// builds a new one instead of returning a dangling reference.
QPointer<fPayFind>& theInstance() {
    static QPointer<fPayFind> p;
    return p;
}
} // namespace

fPayFind& fPayFind::instance() {
    if (!theInstance())
        theInstance() = new fPayFind(MainFrame::instance());
    return *theInstance();
}

bool fPayFind::loaded() {
    return !theInstance().isNull();
}

// Any reference obtained from instance() is dead after this, so sName has to be read first.
// Calling it with nothing loaded is harmless.
void fPayFind::unload() {
    delete theInstance().data();
    theInstance() = nullptr;
}

fPayFind::fPayFind(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("fPayFind"));
    setWindowTitle(QStringLiteral("查找到的用户"));
    setModal(true);
    // 8175 x 4545 twips at 15 twips a pixel.
    resize(545, 303);

    lst = new QTreeWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    lst->setHeaderLabels({QStringLiteral("姓 名"), QStringLiteral("有线编号"), QStringLiteral("地  址")});
    lst->setRootIsDecorated(false);
    lst->setAllColumnsShowFocus(true);
    lst->header()->resizeSection(0, 130);
    lst->header()->resizeSection(1, 110);
    connect(lst, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { lst_ItemClick(it); });
    // Arrow keys move the selection as clicks do.
    connect(lst, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
        // Filling or clearing the list while hidden must not trigger a lookup; showEvent processes
        // the initial entry instead.
        if (it && isVisible())
            lst_ItemClick(it);
    });

    lblHint = new QLabel(QStringLiteral("  请选中您要选择的用户后按确定."), this);
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &fPayFind::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &fPayFind::CancelButton_Click);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblHint, 1);
    bottom->addWidget(OKButton);
    bottom->addWidget(CancelButton);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lst, 1);
    v->addLayout(bottom);

    sName.clear();
}

void fPayFind::clearEntries() {
    lst->clear();
}

void fPayFind::addEntry(const QString& name, const QString& cableNo, const QString& address,
                        const QString& key) {
    auto* it = new QTreeWidgetItem(lst, {name, cableNo, address});
    it->setToolTip(0, key);
    it->setData(0, Qt::UserRole, address);
}

void fPayFind::selectFirst() {
    if (QTreeWidgetItem* first = lst->topLevelItem(0)) {
        // Blocked so that preselecting the row runs no callback.
        const QSignalBlocker b(lst);
        lst->setCurrentItem(first);
    }
}

int fPayFind::entryCount() const {
    return lst->topLevelItemCount();
}

void fPayFind::showModal() {
    execModal(*this);
}

void fPayFind::pickOnly() {
    // Accepting every number lets lst_ItemClick store the key without a lookup.
    rUser = [](const QString&) { return true; };
    SetText = {};
    bTagPaiGong = true;
    selectFirst();
    showModal();
}

void fPayFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first entry counts as clicked as soon as the list comes up.
    lst->setFocus();
    QTreeWidgetItem* it = lst->currentItem() ? lst->currentItem() : lst->topLevelItem(0);
    if (it)
        lst_ItemClick(it);
}

void fPayFind::lst_ItemClick(QTreeWidgetItem* item) {
    if (!item)
        return;
    {
        // Without the blocker, setCurrentItem could emit currentItemChanged and re-enter this
        // method, running the callbacks twice.
        const QSignalBlocker b(lst);
        lst->setCurrentItem(item);
    }
    // The entry's own subscriber, by its cable number: two entries with one address stay apart.
    const bool found = rUser && rUser(item->text(1));
    if (!found) {
        // A failed lookup must not leave the previous entry's key behind, so accepting now yields
        // an empty sName.
        sName.clear();
        return;
    }
    sName = item->toolTip(0);
    if (!bTagPaiGong && SetText)
        SetText();
}

void fPayFind::OKButton_Click() {
    accept();
}

void fPayFind::CancelButton_Click() {
    reject();
}

// Escape and the title bar's close button also end here, so every cancelled choice reads as empty.
// Whatever SetText has already loaded is not undone.
void fPayFind::reject() {
    sName.clear();
    QDialog::reject();
}

} // namespace tv::dunsel
