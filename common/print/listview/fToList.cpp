/*
 * Lets the user tick which fields of a list become columns and hands the choice back to the
 * opener. sToListFrom() is read twice, by load() for the field names and by apply() to find whose
 * list to refill, so it has to stay the same while the dialog is open. The choice travels in the
 * shared bFieldHide() flags, indexed by field position. loaded() holds the current dialog until
 * unload() or closeEvent() clears it.
 */
#include "fToList.h"

#include "ListHost.h"
#include "Modal.h"
#include "fPView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {
// A QPointer, because the main window owns the dialog and may delete it first; the pointer then
// turns null and open() makes a new one.
QPointer<fToList>& loaded()
{
    static QPointer<fToList> w;
    return w;
}
struct UserList {
    std::function<QStringList()> fieldNames;
    std::function<void()> listFill;
};
UserList& userList()
{
    static UserList u;
    return u;
}
QHash<QString, fToList::Mode>& modes()
{
    static QHash<QString, fToList::Mode> m;
    return m;
}
} // namespace

void fToList::setMode(const QString& name, Mode mode)
{
    // A mode with neither function removes the name; otherwise a second call with the same name
    // replaces the first.
    if (mode.fieldNames || mode.apply)
        modes().insert(name, std::move(mode));
    else
        modes().remove(name);
}

QStringList fToList::checkedFields() const
{
    QStringList out;
    for (int i = 0; i < Lst->count(); ++i)
        if (Lst->item(i)->checkState() == Qt::Checked)
            out << Lst->item(i)->text();
    return out;
}

fToList* fToList::current() { return loaded().data(); }

void fToList::setUserList(std::function<QStringList()> fieldNames, std::function<void()> listFill)
{
    userList() = {std::move(fieldNames), std::move(listFill)};
}

fToList& fToList::open(bool modal)
{
    // A dialog still loaded is shown again as it stands: its fields and ticks are not rebuilt,
    // even if sToListFrom() has changed since.
    if (!loaded()) {
        loaded() = new fToList(listMainWindow());
        loaded()->load();
    }
    fToList& w = *loaded();
    if (modal) {
        w.setModal(true);
        execModal(w);
    } else {
        w.setModal(false);
        w.show();
        w.raise();
        w.activateWindow();
    }
    return w;
}

fToList::fToList(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fToList"));
    setWindowTitle(QStringLiteral("输出列表项"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    Lst = new QListWidget(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    h->addWidget(Lst, 1);
    auto* side = new QVBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const QString& caption, const QString& tip) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        if (!tip.isEmpty())
            b->setToolTip(tip);
        side->addWidget(b);
    };
    button(CmdList, "CmdList", QStringLiteral("输出 &T"), QStringLiteral("输出已选项到列表"));
    button(CmdOk, "CmdOk", QStringLiteral("确定 &O"), QStringLiteral("输出已选项到列表并关闭窗口"));
    button(cmdClear, "cmdClear", QStringLiteral("重选 &R"), {});
    button(cmdAllSel, "cmdAllSel", QStringLiteral("全选 &A"), {});
    button(CmdCanCel, "CmdCanCel", QStringLiteral("关闭 &C"), {});
    side->addStretch(1);
    h->addLayout(side);
    v->addLayout(h);
    cekXuHao = new QCheckBox(QStringLiteral("第1列显示序号。"), this);
    cekXuHao->setObjectName(QStringLiteral("cekXuHao"));
    v->addWidget(cekXuHao);

    // Enter presses 输出, which applies the choice and keeps the dialog open; with autoDefault on,
    // another focused button would take Enter over.
    CmdList->setDefault(true);
    for (QPushButton* b : {CmdOk, cmdClear, cmdAllSel, CmdCanCel})
        b->setAutoDefault(false);

    connect(CmdList, &QPushButton::clicked, this, [this] { CmdList_Click(); });
    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { DoSel(false); });
    connect(cmdAllSel, &QPushButton::clicked, this, [this] { DoSel(true); });
    connect(CmdCanCel, &QPushButton::clicked, this, [this] { CmdCanCel_Click(); });
    resize(360, 320);
    setFixedSize(size());
}

void fToList::load()
{
    Lst->clear();
    cekXuHao->setChecked(false);
    if (sToListFrom() == u"fPView") {
        cekXuHao->setVisible(fPView::edition().offersRowNumbers());
        DoAddFieldName(fPView::instance().rFill.fieldNames());
    } else if (sToListFrom() == u"User" && userList().fieldNames) {
        DoAddFieldName(userList().fieldNames());
    } else if (auto m = modes().constFind(sToListFrom()); m != modes().constEnd()) {
        cekXuHao->setVisible(false);
        CmdList->setEnabled(m->listButton);
        if (m->fieldNames)
            DoAddFieldName(m->fieldNames());
    }
}

void fToList::DoSel(bool bSel)
{
    for (int i = 0; i < Lst->count(); ++i)
        Lst->item(i)->setCheckState(bSel ? Qt::Checked : Qt::Unchecked);
}

bool fToList::DoAddFieldName(const QStringList& fieldNames)
{
    const int n = int(fieldNames.size());
    // Earlier flags are kept only when they outnumber the fields: for 5 fields, 6 flags stay (5 <
    // 5 is false) but 5 are reset (4 < 5). The cast to int makes an empty vector give -1 instead
    // of wrapping to a huge number.
    if (int(bFieldHide().size()) - 1 < n)
        resetFieldHide(n);
    for (int i = 0; i < n; ++i) {
        auto* item = new QListWidgetItem(fieldNames[i], Lst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(fieldHidden(i) ? Qt::Unchecked : Qt::Checked);
    }
    return true;
}

void fToList::apply()
{
    std::vector<bool>& hide = bFieldHide();
    if (hide.size() < std::size_t(Lst->count()))
        hide.resize(std::size_t(Lst->count()), false);
    // Row i stands for field i, so the list must keep the order in which DoAddFieldName() filled
    // it. The flags are written before the opener is called, so its refill finds the new choice.
    for (int i = 0; i < Lst->count(); ++i)
        hide[std::size_t(i)] = Lst->item(i)->checkState() != Qt::Checked;
    if (sToListFrom() == u"fPView") {
        fPView& v = fPView::instance();
        v.bXuHao = cekXuHao->isChecked();
        v.doListFill();
    } else if (sToListFrom() == u"User") {
        if (userList().listFill)
            userList().listFill();
    } else if (auto m = modes().constFind(sToListFrom()); m != modes().constEnd()) {
        if (m->apply) {
            const auto apply = m->apply; // the mode may be replaced while it runs
            apply(*this);
        }
    }
}

void fToList::CmdList_Click() { apply(); }

void fToList::CmdOk_Click()
{
    apply();
    unload();
}

void fToList::CmdCanCel_Click() { unload(); }

// Escape arrives here; the base version would hide the dialog but leave it loaded.
void fToList::reject() { unload(); }

void fToList::closeEvent(QCloseEvent* e)
{
    // If unload() has already cleared loaded(), a close event caused by done() finds nothing left
    // to release.
    e->accept();
    if (loaded() == this) {
        loaded() = nullptr;
        deleteLater();
    }
}

void fToList::unload()
{
    // Cleared first, so current() and open() no longer find a dialog on its way out. done() ends a
    // modal run with Rejected even after 确定, so the result does not tell whether a choice was
    // applied. Deletion is deferred because this can run inside a slot of the dialog's own
    // buttons.
    if (loaded() == this)
        loaded() = nullptr;
    QDialog::done(QDialog::Rejected);
    deleteLater();
}

} // namespace tv
