#include "fQuery.h"

#include "AppError.h"
#include "Dialogs.h"
#include "ListHost.h"
#include "ListFill.h"
#include "Routines.h"
#include "SavedQueries.h"
#include "Shared.h"
#include "TypedText.h"
#include "VuzEvuzApi.h"
#include "fPView.h"
#include "fToList.h"
#include "modPrintOut.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

QPointer<fQuery>& loaded()
{
    static QPointer<fQuery> w;
    return w;
}

const QString kTable = QStringLiteral("T");
const QString kQuery = QStringLiteral("Q");

// Runs a step whose failure is passed over; each use says why that is harmless there.
template <typename F>
void ignoringFailures(F&& f)
{
    try {
        f();
    } catch (...) {
        // passed over by the caller's choice: each use says beside it why that failure is harmless
    }
}

} // namespace

fQuery* fQuery::current() { return loaded().data(); }

fQuery::fQuery(Db& db, HZFactory factory, QWidget* parent)
    : QWidget(parent), db_(db), factory_(std::move(factory))
{
    setObjectName(QStringLiteral("fQuery"));
    setWindowTitle(QStringLiteral("查询报表"));
    loaded() = this;
    ++Shared::iOpenForms;

    auto* h = new QHBoxLayout(this);
    Lvw = new QTreeWidget(this);
    Lvw->setObjectName(QStringLiteral("Lvw"));
    Lvw->setRootIsDecorated(false);
    Lvw->setColumnCount(1);
    Lvw->setHeaderLabels({QStringLiteral("名称")});
    Lvw->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lvw->header()->setStretchLastSection(true);
    Lvw->viewport()->installEventFilter(this);
    h->addWidget(Lvw, 1);

    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* v = new QVBoxLayout(frame);
    auto button = [&](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, frame);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        v->addWidget(b);
    };
    button(cmdRun, "cmdRun", QStringLiteral("查看 &K"));
    button(cmdNew, "cmdNew", QStringLiteral("创建 &N"));
    button(cmdNewTable, "cmdNewTable", QStringLiteral("新建 &J"));
    button(cmdDel, "cmdDel", QStringLiteral("删除 &D"));
    button(cmdPrint, "cmdPrint", QStringLiteral("打印 &I"));
    button(cmdPV, "cmdPV", QStringLiteral("预览 &E"));
    button(cmdClose, "cmdClose", QStringLiteral("关闭 &C"));
    v->addStretch(1);
    h->addWidget(frame);
    cmdNewTable->setEnabled(false);
    cmdDel->setEnabled(false);

    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdPV, &QPushButton::clicked, this, [this] { cmdPV_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(Lvw, &QTreeWidget::itemClicked, this, [this] { Lvw_Click(); });
    connect(Lvw, &QTreeWidget::itemDoubleClicked, this, [this] { cmdRun_Click(); });

    // The column chooser's query mode: the fields of the table chosen in the builder; only 确定
    // builds the query.
    fToList::Mode mode;
    mode.fieldNames = [] { return loaded() ? loaded()->R : QStringList(); };
    mode.apply = [](fToList& chooser) {
        const QStringList fields = chooser.checkedFields();
        if (fields.size() < 2) {
            msgBox(QStringLiteral("输出内容不能少于2项,不能创建查询!"), Buttons::OK, Icon::Exclamation);
            return;
        }
        if (loaded())
            loaded()->doBuildQurey(fields);
    };
    mode.listButton = false;
    fToList::setMode(QStringLiteral("IsQuery"), std::move(mode));
}

fQuery::~fQuery()
{
    closing_ = true;
    closeBuilder();
    if (loaded() == this)
        loaded() = nullptr;
    --Shared::iOpenForms;
}

void fQuery::addEntry(const QString& name, bool query)
{
    auto* item = new QTreeWidgetItem(Lvw, {name});
    item->setData(0, kItemTagRole, query ? kQuery : kTable);
    item->setIcon(0, style()->standardIcon(query ? QStyle::SP_FileDialogContentsView : QStyle::SP_DirIcon));
}

bool fQuery::Form_Load()
{
    try {
        Lvw->clear();
        for (const dunsel::DataEntry& e : dunsel::tablesAndQueries(db_))
            addEntry(e.name, e.query);
        return true;
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    return false;
}

void fQuery::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        QMdiArea* mdi = sub->mdiArea();
        if (mdi && !activationHooked_) {
            activationHooked_ = true;
            connect(mdi, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                if (w == sub)
                    activated();
            });
        }
    }
    activated();
}

void fQuery::activated()
{
    setActiveList(Lvw);
    setListTag(Lvw, QStringLiteral("查询资料"));
}

bool fQuery::eventFilter(QObject* o, QEvent* e)
{
    if (o == Lvw->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        activated();
        // the popup menu only: nothing is read or written
        ignoringFailures([&] { popUpListMenu(Lvw); });
        return false;
    }
    return QWidget::eventFilter(o, e);
}

void fQuery::Lvw_Click()
{
    QTreeWidgetItem* item = Lvw->currentItem();
    cmdDel->setEnabled(item && item->data(0, kItemTagRole).toString() == kQuery);
}

void fQuery::cmdRun_Click()
{
    try {
        QTreeWidgetItem* item = Lvw->currentItem();
        if (!item || !item->isSelected()) {
            const auto sel = Lvw->selectedItems();
            item = sel.isEmpty() ? nullptr : sel.first();
        }
        if (!item)
            throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录"));
        auto source = dunsel::openEntry(db_, item->text(0));
        resetFieldHide(int(source->fields().size()));
        fPView& v = fPView::instance();
        v.showViewer();
        v.setStitle(item->text(0));
        v.doFill(source);
        v.setFocus();
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fQuery::cmdPrint_Click()
{
    // the list print tells its own failures
    ignoringFailures([&] { PrintListView(false, Lvw, QStringLiteral("数据报表一览")); });
}

void fQuery::cmdPV_Click()
{
    // the list print tells its own failures
    ignoringFailures([&] { PrintListView(true, Lvw, QStringLiteral("数据报表一览")); });
}

void fQuery::cmdClose_Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool fQuery::doDel(QTreeWidgetItem* Item)
{
    try {
        const QString name = Item->text(0);
        if (msgBox(QStringLiteral("真的删除查询 '") + name + QStringLiteral("'"), Buttons::YesNo, Icon::Exclamation) ==
            Answer::No)
            return false;
        dunsel::deleteSavedQuery(db_, name);
        return true;
    } catch (const std::exception& e) {
        // Not deleted: the clerk is told why, and the query stays listed.
        ShowError(e);
        return false;
    }
}

void fQuery::cmdDel_Click()
{
    // each delete tells its own failure; the rest only walks the list
    ignoringFailures([&] {
        for (int i = Lvw->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* item = Lvw->topLevelItem(i);
            if (item->isSelected() && item->data(0, kItemTagRole).toString() == kQuery && doDel(item))
                delete item;
        }
    });
    cmdDel->setEnabled(false);
}

void fQuery::cmdNew_Click()
{
    try {
        // A new query starts from a builder as it first opens. One still open from an earlier 创建
        // (perhaps out of sight behind the main window) is cancelled first: nothing of it is built,
        // and its object stops hearing the query window.
        closeBuilder();
        P = factory_();
        connect(P.get(), &clsHZ::FindUnload, this,
                [this](const QString& all, const QString& where, short& cancel) { P_FindUnload(all, where, cancel); });
        P->ShowGetSql(db_);
        if (QWidget* f = P->frmFind())
            f->setWindowTitle(QStringLiteral("创建查询报表"));
    } catch (const std::exception& e) {
        // A query library that cannot be loaded, or a builder that cannot start, is told.
        ShowError(e);
    }
}

void fQuery::P_FindUnload(const QString& sAllSQL, const QString& sQureySql, short& Cancel)
{
    Q_UNUSED(sAllSQL);
    Q_UNUSED(Cancel);
    if (closing_ || sQureySql.isEmpty() || !P)
        return;
    QPointer<fQuery> self(this);
    // The table's columns could not be read: the clerk is told why no column chooser and no query
    // follow.
    trapped([&] {
        const QString table = P->findTable();
        if (table.isEmpty() || !db_.tableExists(table))
            return;
        QStringList fields;
        for (const ColumnInfo& c : db_.columns(table))
            fields << c.name;
        R = fields;
        resetFieldHide(int(R.size()));
        sToListFrom() = QStringLiteral("IsQuery");
        sWhere_ = sQureySql;
        fToList::open(true);
    });
    if (self)
        sWhere_.clear();
}

void fQuery::doBuildQurey(const QStringList& fields)
{
    if (!P)
        return;
    const QString table = P->findTable();
    const std::optional<QString> name =
        inputBox(QStringLiteral("输入查询的名字:"), QStringLiteral("查询来自于") + table, QString());
    if (!name || name->isEmpty())
        return;
    try {
        if (dunsel::isReservedQueryName(*name)) {
            msgBox(QStringLiteral("查询的名字不能以“sqlite_”开头!"), Buttons::OK, Icon::Exclamation);
            return;
        }
        if (const auto refused = textRefusal(dunsel::kQueryNameBox, *name)) {
            msgBox(*refused, Buttons::OK, Icon::Exclamation);
            return;
        }
        // Only what the builder wrote and the chosen columns, all names quoted, becomes the view.
        dunsel::createSavedQuery(db_, *name, dunsel::savedQuerySql(db_, fields, table, sWhere_));
        addEntry(*name, true);
    } catch (const AppError& e) {
        ShowError(e);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void fQuery::closeBuilder()
{
    if (!P)
        return;
    // With this window gone nothing would receive the builder's result, and the builder holds the
    // data file's connection: it goes too, by its own cancel (nothing is built, no question asked).
    if (QWidget* f = P->frmFind(); f && f->isVisible()) {
        if (auto* cancel = f->findChild<QPushButton*>(QStringLiteral("CmdCanCel")))
            cancel->click();
        else
            f->close();
    }
    P.reset();
}

void fQuery::unloadForDataClose()
{
    closing_ = true;
    closeBuilder();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->hide();
        sub->deleteLater();
    } else {
        hide();
        deleteLater();
    }
    if (loaded() == this)
        loaded() = nullptr;
}

} // namespace tv
