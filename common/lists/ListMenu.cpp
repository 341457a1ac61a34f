/*
 * Lets the popup menu's commands work on whichever list is active when they fire, and keeps the
 * status panel in step with the menu item under the pointer. installListCommands registers
 * handlers that look up the active list anew, then calls SetupMenuExtras, which sets help texts
 * and icons and hooks the menus, submenus included, to the status panel. State belonging to a list
 * sits on the widget: the view mode as a dynamic property, the grid as a wrapping delegate whose
 * presence means the lines are drawn. Enabled items reach the panel through the menu's hovered
 * signal, disabled ones and separators through an event filter.
 */
#include "ListMenu.h"

#include "AppError.h"
#include "ListHost.h"
#include "Routines.h"
#include "Shared.h"
#include "MainFrame.h"
#include "modPrintOut.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

namespace tv {

namespace {

// Dynamic property holding a list's view mode; a list that was never given one counts as report,
// mode 3.
const char* const kViewProperty = "View";

// The export of the popup and of the export button: its failure is shown, the program goes on.
void exportList(QTreeWidget* l, const QString& name)
{
    try {
        ExportListView(l, name);
    } catch (const AppError& e) {
        ShowError(e);
    }
}

// Qt makes neither a disabled item nor a separator the menu's active item, so the menu's hovered
// signal is silent over them; the pointer's moves tell what lies under it.
class MenuHoverWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove)
            if (auto* menu = qobject_cast<QMenu*>(o)) {
                const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
                QAction* a = menu->actionAt(pos);
                if (!a) {
                    // An open popup grabs the mouse, so moves outside its rectangle arrive here
                    // too; those leave the status text as it is.
                    if (menu->rect().contains(pos))
                        setListStatus(QString()); // between items: the separators' room
                } else if (a->isSeparator() || !a->isEnabled()) {
                    setListStatus(hoverText(a));
                }
            }
        // False passes the move on to the menu, whose own highlighting and hovered signal depend
        // on it.
        return false;
    }
};

// Recurses into the submenus that exist at the time of the call; a submenu added later is not
// followed. The main window is the context object, so the connections end with it. Call it once
// for a menu: a second call would connect the lambdas again.
void connectHover(MainFrame& m, QMenu* menu)
{
    QObject::connect(menu, &QMenu::hovered, &m, [](QAction* a) { setListStatus(hoverText(a)); });
    QObject::connect(menu, &QMenu::aboutToHide, &m, [] { setListStatus(QStringLiteral("就绪")); });
    // One filter serves all the menus. It is a child of the main window, and the QPointer turns
    // null when that window is destroyed, so the next window gets a new filter instead of a
    // dangling pointer.
    static QPointer<MenuHoverWatch> watch;
    if (!watch)
        watch = new MenuHoverWatch(&m);
    menu->installEventFilter(watch);
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu())
            connectHover(m, sub);
}

// Draws the list's cells as the list's own delegate does, then the right and bottom edge of each
// cell: the grid of the "网格行" item.
class GridLineDelegate : public QStyledItemDelegate {
public:
    GridLineDelegate(QAbstractItemDelegate* inner, QObject* parent) : QStyledItemDelegate(parent), inner_(inner) {}
    QAbstractItemDelegate* inner() const { return inner_; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (inner_)
            inner_->paint(p, option, index);
        else
            QStyledItemDelegate::paint(p, option, index);
        p->save();
        // Width 0 is a cosmetic pen: one pixel wide whatever the painter's scale.
        p->setPen(QPen(option.palette.color(QPalette::Mid), 0));
        const QRect r = option.rect;
        // QRect's right and bottom are its last pixels (left + width - 1), so both lines stay
        // within this cell and the neighbour does not paint over them.
        p->drawLine(r.topRight(), r.bottomRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return inner_ ? inner_->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    // Not owned. It reads null once the wrapped delegate is gone, and painting and sizing then
    // fall back to the base class.
    QPointer<QAbstractItemDelegate> inner_;
};

} // namespace

const QStringList& iconKeys()
{
    // Position matters: it is the index ImageIndexOfKey returns and the source of the tile's
    // colour, so a key inserted in the middle renumbers and recolours those after it.
    static const QStringList keys = {
        QStringLiteral("备份"), QStringLiteral("预览"), QStringLiteral("查看"), QStringLiteral("权限"),
        QStringLiteral("统计"), QStringLiteral("已交"), QStringLiteral("整行"), QStringLiteral("区域"),
        QStringLiteral("类型"), QStringLiteral("打印"), QStringLiteral("列表"), QStringLiteral("小图"),
        QStringLiteral("大图"), QStringLiteral("记录"), QStringLiteral("退出"), QStringLiteral("帮助"),
        QStringLiteral("开户"), QStringLiteral("缴费"), QStringLiteral("派工"), QStringLiteral("设置")};
    return keys;
}

int ImageIndexOfKey(const QString& key)
{
    const int i = int(iconKeys().indexOf(key));
    if (i < 0)
        throw AppError(35601, QStringLiteral("找不到元素"));
    return i;
}

QIcon iconOfKey(const QString& key)
{
    const int i = ImageIndexOfKey(key);
    // A coloured tile with the key's first character.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue advances 37 degrees per index and wraps at 360: index 9 gives 333, index 10 gives
    // 370 % 360 = 10. The twenty keys get twenty different hues.
    p.setBrush(QColor::fromHsv((i * 37) % 360, 150, 190));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, key.left(1));
    return QIcon(pm);
}

void SetMenuIcon(MainFrame& m, const QString& key, const QString& itemName)
{
    // Made before the item is looked up, so an unknown key throws even if the window has no such
    // item; an unknown item by itself is passed over silently.
    const QIcon icon = iconOfKey(key);
    if (QAction* a = m.action(itemName))
        a->setIcon(icon);
}

QString hoverText(const QAction* a)
{
    if (!a || a->isSeparator())
        return QString();
    QString text = a->statusTip();
    if (text.isEmpty()) {
        text = a->text();
        // Only the caption loses its mnemonic marks: "导入原用户资料(&I)" becomes "导入原用户资料(I)". A help
        // text is used as written.
        text.remove(QLatin1Char('&'));
    }
    return a->isEnabled() ? text : text + QStringLiteral(" (无效)");
}

int listView(const QTreeWidget* l)
{
    const QVariant v = l->property(kViewProperty);
    return v.isValid() ? v.toInt() : 3;
}

void setListView(QTreeWidget* l, int mode)
{
    l->setProperty(kViewProperty, mode);
    // Report mode shows every column under its header; the other modes show the items' first
    // column alone, without the header.
    const bool report = mode == 3;
    l->header()->setVisible(report);
    // Starts at 1 so the first column stays visible in each mode. Going back to report shows the
    // whole set of columns again.
    for (int c = 1; c < l->columnCount(); ++c)
        l->setColumnHidden(c, !report);
    const int px = mode == 0 ? 32 : 16;
    l->setIconSize(QSize(px, px));
}

void showGridLines(QTreeWidget* l, bool on)
{
    setListGridLines(l, on);
    // The cast tells whether the grid is already on, so switching on twice does not wrap the
    // delegate twice.
    auto* grid = dynamic_cast<GridLineDelegate*>(l->itemDelegate());
    if (on && !grid) {
        // setItemDelegate takes no ownership; the list is made the parent so that the delegate
        // goes with it.
        l->setItemDelegate(new GridLineDelegate(l->itemDelegate(), l));
    } else if (!on && grid) {
        QAbstractItemDelegate* inner = grid->inner();
        l->setItemDelegate(inner ? inner : new QStyledItemDelegate(l));
        // Deleted only after the list has its former delegate back, and then from the event loop.
        grid->deleteLater();
    }
    l->viewport()->update();
}

void setFreeSelection(QTreeWidget* l, bool on)
{
    // The two flags are kept opposite. The selection is cleared because it was made under the
    // other behaviour.
    setListHoverSelect(l, on);
    setListFullRowSelect(l, !on);
    l->clearSelection();
    l->viewport()->update();
}

const QList<MenuExtra>& popupMenuExtras()
{
    static const QList<MenuExtra> extras = {
        {QStringLiteral("mnuPopGrid"), QString(), QStringLiteral("列表")},
        {QStringLiteral("mnuPreview"), QString(), QStringLiteral("预览")},
        {QStringLiteral("mnuPopIcon"), QString(), QStringLiteral("大图")},
        {QStringLiteral("mnuPopSmallIcon"), QString(), QStringLiteral("小图")},
        {QStringLiteral("mnuPopReport"), QString(), QStringLiteral("列表")},
        {QStringLiteral("mnuPrint"), QString(), QStringLiteral("打印")},
        {QStringLiteral("mnuPopFullRow"), QString(), QStringLiteral("整行")},
    };
    return extras;
}

void SetupMenuExtras(MainFrame& m, const QList<MenuExtra>& editionExtras)
{
    // The popup's entries come last, so they win over an edition entry for the same item.
    const QList<MenuExtra> extras = editionExtras + popupMenuExtras();
    for (const MenuExtra& e : extras) {
        const QString& item = e.item;
        auto help = [&] {
            if (!e.help.isEmpty())
                if (QAction* a = m.action(item))
                    a->setStatusTip(e.help);
        };
        auto icon = [&] {
            if (!e.icon.isEmpty())
                SetMenuIcon(m, e.icon, item);
        };
        // The order shows when an icon key is unknown: SetMenuIcon throws, and the help text is
        // already set unless iconFirst. The exception also skips the remaining entries and the
        // hover connections below.
        if (e.iconFirst) {
            icon();
            help();
        } else {
            help();
            icon();
        }
    }
    // Reaches only menus already in the menu bar, so the window must have built them before this
    // runs.
    for (QAction* top : m.menuBar()->actions())
        if (QMenu* sub = top->menu())
            connectHover(m, sub);
    if (m.mnuPopMenu)
        connectHover(m, m.mnuPopMenu);
}

void installListCommands(MainFrame& m, const QList<MenuExtra>& editionExtras)
{
    // Wraps a handler so that the active list is fetched when the command fires, not when it is
    // registered. Without an active list the command does nothing.
    auto onActive = [](auto f) {
        return [f] {
            if (QTreeWidget* l = lvwActive())
                f(l);
        };
    };
    m.registerCommand(QStringLiteral("mnuPopList"), onActive([](QTreeWidget* l) { setListView(l, 2); }));
    m.registerCommand(QStringLiteral("mnuPopIcon"), onActive([](QTreeWidget* l) { setListView(l, 0); }));
    m.registerCommand(QStringLiteral("mnuPopSmallIcon"), onActive([](QTreeWidget* l) { setListView(l, 1); }));
    m.registerCommand(QStringLiteral("mnuPopReport"), onActive([](QTreeWidget* l) { setListView(l, 3); }));

    // The toggles: the menu has already flipped the mark; the list takes the new mark. Free
    // selection and whole-row selection are the two sides of one behaviour, so each of the two
    // items sets the other's mark to match.
    MainFrame* mp = &m;
    m.registerCommand(QStringLiteral("mnuPopGrid"),
                      onActive([mp](QTreeWidget* l) { showGridLines(l, mp->mnuPopGrid->isChecked()); }));
    m.registerCommand(QStringLiteral("mnuPopSel"), onActive([mp](QTreeWidget* l) {
                          const bool free = mp->mnuPopSel->isChecked();
                          setFreeSelection(l, free);
                          mp->mnuPopFullRow->setChecked(!free);
                      }));
    m.registerCommand(QStringLiteral("mnuPopFullRow"), onActive([mp](QTreeWidget* l) {
                          const bool fullRow = mp->mnuPopFullRow->isChecked();
                          setFreeSelection(l, !fullRow);
                          mp->mnuPopSel->setChecked(!fullRow);
                      }));
    m.registerCommand(QStringLiteral("mnuMulicSel"),
                      onActive([mp](QTreeWidget* l) { setListMultiSelect(l, mp->mnuMulicSel->isChecked()); }));

    m.registerCommand(QStringLiteral("mnuPrint"), [] {
        try {
            PrintListView(false, lvwActive(), listTag(lvwActive()));
        } catch (...) { // PrintListView tells its own failures (打印机错误 and the like)
        }
    });
    m.registerCommand(QStringLiteral("mnuPreview"), [] { PrintListView(true, lvwActive(), listTag(lvwActive())); });
    m.registerCommand(QStringLiteral("mnuOut"),
                      onActive([](QTreeWidget* l) { exportList(l, QStringLiteral("输出资料")); }));

    // Assigns through the returned reference. The export button thus shares the error box with
    // mnuOut, but passes its own name instead of 输出资料.
    listExporter() = [](QTreeWidget* l, const QString& name) { exportList(l, name); };

    SetupMenuExtras(m, editionExtras);
}

} // namespace tv
