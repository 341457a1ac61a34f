/*
 * Shows a list in a tree widget, one page at a time, with buttons for paging, printing and export.
 * A new list is stored, the pager is reset, the headings are built, and the next-page step then
 * reads and draws the first page. Drawing lets the event loop run now and then, so other handlers
 * can run in the middle of it: filling_ makes the paging and sorting handlers return at once, and
 * a changed fillGeneration_ ends the drawing. There is one current viewer at a time, and the
 * installed edition decides what closing it does.
 */
#include "fPView.h"

#include "AppError.h"
#include "WaitCursor.h"
#include "WindowFit.h"
#include "Dialogs.h"
#include "ListHost.h"
#include "ListTotals.h"
#include "RecordSet.h"
#include "Routines.h"
#include "fToList.h"
#include "modPrintOut.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

// The pointer clears itself when the widget is destroyed, for example together with its parent, so
// instance() then makes a new viewer instead of returning a dead one.
QPointer<fPView>& theViewer()
{
    static QPointer<fPView> v;
    return v;
}

// Labels drawn on top of each other a pixel or two apart, for the layered look of the heading.
class LayeredLabel : public QWidget {
public:
    LayeredLabel(const QString& objectName, const QString& text, const QFont& font,
                 std::initializer_list<QColor> colors, QWidget* parent)
        : QWidget(parent)
    {
        int i = 0;
        for (const QColor& c : colors) {
            auto* l = new QLabel(text, this);
            l->setObjectName(QStringLiteral("%1_%2").arg(objectName).arg(i));
            l->setFont(font);
            l->setAttribute(Qt::WA_TranslucentBackground);
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, c);
            l->setPalette(p);
            // Layer i is shifted by i pixels right and down, and later labels lie above earlier
            // ones, so the last colour given is the one on top.
            l->move(i, i);
            labels << l;
            ++i;
        }
    }
    void setText(const QString& t)
    {
        if (!labels.isEmpty() && labels.first()->text() == t)
            return; // already shown, measured and laid out
        // The layers share one font: the text is measured once for all of them.
        for (QLabel* l : labels)
            l->setText(t);
        if (!labels.isEmpty()) {
            // The labels are in no layout, so nothing else resizes them: without this a longer
            // text would be cut at the old width.
            const QSize s = labels.first()->sizeHint();
            for (QLabel* l : labels)
                l->resize(s);
        }
        updateGeometry();
    }
    QSize sizeHint() const override
    {
        QSize s = labels.isEmpty() ? QSize() : labels.first()->sizeHint();
        // The extra pixels make room for the shift: with three layers the last one starts at 2,2,
        // and 3 pixels are added each way.
        return s + QSize(int(labels.size()), int(labels.size()));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    QList<QLabel*> labels;
};

QFont songTi(double points, bool bold)
{
    QFont f(QStringLiteral("Noto Serif CJK SC"));
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A row of the list with its texts kept together: made in one step rather than cell by cell, which
// costs a plain item more than reading the row. It answers for its texts as a plain item does
// (sorting, printing and export read them through data()).
class ShownRow final : public QTreeWidgetItem {
public:
    explicit ShownRow(QStringList texts) : texts_(std::move(texts)) {}
    QVariant data(int column, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < texts_.size())
            return texts_.at(column);
        return QTreeWidgetItem::data(column, role);
    }
    // Takes over the texts only; fonts, colours and other roles go to the base item, as do columns
    // beyond the texts.
    void setData(int column, int role, const QVariant& value) override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < texts_.size()) {
            QString text = value.toString();
            if (text == texts_.at(column))
                return;
            texts_[column] = std::move(text);
            // The base setData() is bypassed for texts, so the view has to be told here or it
            // would go on showing the old one.
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }
    // The base clone() would make a plain item and lose texts_. The caller owns the copy.
    QTreeWidgetItem* clone() const override { return new ShownRow(*this); }

private:
    ShownRow(const ShownRow&) = default;
    QStringList texts_;
};

// Holds an edition from the first call on, and setEdition() puts a plain one in place of null, so
// edition() can dereference it without a check.
std::shared_ptr<ViewerEdition>& installedEdition()
{
    static std::shared_ptr<ViewerEdition> e = std::make_shared<ViewerEdition>();
    return e;
}

} // namespace

// The default only hides the viewer, so its list and page are still there when showViewer() brings
// it back. Inside an MDI area the frame around it has to be hidden, not just the content.
void ViewerEdition::close(fPView& viewer)
{
    if (viewer.subWindow())
        viewer.subWindow()->hide();
    else
        viewer.hide();
}

void fPView::setEdition(std::shared_ptr<ViewerEdition> edition)
{
    installedEdition() = edition ? std::move(edition) : std::make_shared<ViewerEdition>();
}

ViewerEdition& fPView::edition() { return *installedEdition(); }

// Gives up the viewer for good. The shared pointer is cleared at once because the deletion comes
// later: an instance() call in between must get a new viewer, not the one about to go. Deletion is
// deferred since the call may come from one of the viewer's own handlers, such as closeEvent().
void fPView::unload()
{
    if (theViewer() == this)
        theViewer() = nullptr;
    ++fillGeneration_; // a page still being filled stops
    if (sub_) {
        // The viewer is a child of its sub-window and is deleted along with it.
        sub_->hide();
        sub_->deleteLater();
    } else {
        hide();
        deleteLater();
    }
}

fPView& fPView::instance()
{
    if (!theViewer())
        theViewer() = new fPView(listMainWindow());
    return *theViewer();
}

bool fPView::exists() { return !theViewer().isNull(); }

fPView::~fPView() = default;

fPView::fPView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fPView"));
    setWindowTitle(QStringLiteral("列表查看"));
    // Closing must not delete the widget by itself; closeEvent() leaves that choice to the
    // edition.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (parent)
        ownWindow(this, parent); // until it is put into the main window's area

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* back = new QFrame(this);
    back->setObjectName(QStringLiteral("LblBackColor"));
    back->setFrameShape(QFrame::Box);
    LblBackColor = back;
    outer->addWidget(back);

    auto* v = new QVBoxLayout(back);
    auto* head = new QHBoxLayout;
    auto* title = new LayeredLabel(QStringLiteral("LblTitle"), QStringLiteral("列表一览"), songTi(13.5, true),
                                   {QColor(0, 160, 0), QColor(160, 255, 255), QColor(0, 0, 128)}, back);
    // setStitle() finds the heading by this name and casts it to LayeredLabel without a check, so
    // the name must stay the same in both places and belong to no other widget. The same holds for
    // lblNUMGroup and setCountText().
    title->setObjectName(QStringLiteral("LblTitleGroup"));
    // The loop bound has to match the number of colours given above, because labels holds one
    // entry for each colour.
    for (int i = 0; i < 3; ++i)
        LblTitle[i] = title->labels[i];
    auto* count = new LayeredLabel(QStringLiteral("lblNUM"), QStringLiteral("数量："), songTi(10.5, false),
                                   {QColor(0, 200, 200), QColor(0, 0, 128)}, back);
    count->setObjectName(QStringLiteral("lblNUMGroup"));
    for (int i = 0; i < 2; ++i)
        lblNUM[i] = count->labels[i];
    Label1 = new QLabel(QStringLiteral("提示:您可以单击右键进行功能选择"), back);
    Label1->setObjectName(QStringLiteral("Label1"));
    head->addWidget(title);
    head->addSpacing(24);
    head->addWidget(count, 0, Qt::AlignBottom);
    head->addStretch(1);
    head->addWidget(Label1, 0, Qt::AlignBottom);
    v->addLayout(head);

    Lvw = new QTreeWidget(back);
    Lvw->setObjectName(QStringLiteral("Lvw"));
    Lvw->setRootIsDecorated(false);
    Lvw->setUniformRowHeights(true);
    Lvw->setAllColumnsShowFocus(true);
    Lvw->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lvw->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lvw->setFont(songTi(9.75, false));
    Lvw->setColumnCount(0);
    Lvw->header()->setSectionsClickable(true);
    // A stretched last column would ignore the width that fitShownColumns() works out for it.
    Lvw->header()->setStretchLastSection(false);
    // Mouse presses in the rows reach the viewport and not the tree itself, so the filter for the
    // right button has to sit there.
    Lvw->viewport()->installEventFilter(this);
    v->addWidget(Lvw, 1);

    auto* buttons = new QHBoxLayout;
    // Takes the member pointer by reference and fills it, so each button must pass through here
    // before the connections below use it.
    auto button = [&](QPushButton*& b, const char* name, const QString& caption, const QString& tip) {
        b = new QPushButton(caption, back);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (!tip.isEmpty())
            b->setToolTip(tip);
        buttons->addWidget(b);
    };
    button(cmdPrV, "cmdPrV", QStringLiteral("预览 &E"), {});
    button(cmdPrint, "cmdPrint", QStringLiteral("打印 &I"), {});
    button(cmdSet, "cmdSet", QStringLiteral("所选 &C"), QStringLiteral("预览所选项"));
    button(CmdToOut, "CmdToOut", QStringLiteral("输出 &O"), QStringLiteral("导出到文件"));
    button(cmdNext, "cmdNext", QStringLiteral("下一页 &N"), {});
    button(cmdPre, "cmdPre", QStringLiteral("上一页 &B"), {});
    button(cmdAll, "cmdAll", QStringLiteral("全部 &A"), {});
    button(cmdListCount, "cmdListCount", QStringLiteral("行数 &R"), {});
    button(cmdListCol, "cmdListCol", QStringLiteral("列表项 &L"), {});
    buttons->addStretch(1);
    v->addLayout(buttons);

    // Nothing is loaded yet; syncButtons() sets both from the pager once a page has been drawn.
    cmdNext->setEnabled(false);
    cmdPre->setEnabled(false);

    connect(cmdPrV, &QPushButton::clicked, this, [this] { cmdPrV_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdSet, &QPushButton::clicked, this, [this] { cmdSet_Click(); });
    connect(CmdToOut, &QPushButton::clicked, this, [this] { CmdToOut_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPre, &QPushButton::clicked, this, [this] { cmdPre_Click(); });
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    connect(cmdListCount, &QPushButton::clicked, this, [this] { cmdListCount_Click(); });
    connect(cmdListCol, &QPushButton::clicked, this, [this] { cmdListCol_Click(); });
    connect(Lvw->header(), &QHeaderView::sectionClicked, this, [this](int c) { Lvw_ColumnClick(c); });
    connect(Lvw, &QTreeWidget::itemDoubleClicked, this, [this] { Lvw_DblClick(); });
}

// Brings the viewer to the front, as a sub-window when the main window has an MDI area and as a
// window of its own otherwise. The sub-window is made and connected only once, so later calls do
// not add further activation handlers.
void fPView::showViewer()
{
    if (QMdiArea* mdi = listMdiArea()) {
        if (!sub_) {
            sub_ = mdi->addSubWindow(this);
            sub_->setWindowTitle(windowTitle());
            connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                // Qt sends a null window when no sub-window is active any more. Without the first
                // test that would match a sub_ that is null too.
                if (w && w == sub_)
                    activated();
            });
            sub_->showMaximized();
        } else if (!sub_->isVisible()) {
            sub_->showMaximized();
        }
        show();
        if (mdi->activeSubWindow() != sub_)
            mdi->setActiveSubWindow(sub_);
    } else {
        // Has to be read before show(), after which it would be true every time and activated()
        // would never run on this path.
        const bool wasVisible = isVisible();
        show();
        raise();
        if (!wasVisible)
            activated();
    }
}

// Makes this list the active one under its present title. The title is passed again on each
// activation, as setStitle() does not pass it on itself.
void fPView::activated()
{
    setActiveList(Lvw);
    setListTag(Lvw, sViewTitle);
}

void fPView::closeEvent(QCloseEvent* e)
{
    // The edition decides: hidden with its list kept, or unloaded.
    e->ignore();
    edition().close(*this);
}

bool fPView::eventFilter(QObject* o, QEvent* e)
{
    if (o == Lvw->viewport() && e->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        setActiveList(Lvw);
        setListTag(Lvw, sViewTitle);
        popUpListMenu(Lvw);
        // The press is not consumed, so the tree still handles it in its own way.
        return false;
    }
    return QWidget::eventFilter(o, e);
}

void fPView::setStitle(const QString& NewTitle)
{
    if (auto* g = findChild<QWidget*>(QStringLiteral("LblTitleGroup")))
        static_cast<LayeredLabel*>(g)->setText(NewTitle);
    else
        for (QLabel* l : LblTitle)
            l->setText(NewTitle);
    // Printing, export and the count text all take the title from here. The count text is written
    // while a list is filled, so a new title must be set before doFill(), or the count appears
    // under the old one.
    sViewTitle = NewTitle;
}

void fPView::setCountText(const QString& text)
{
    if (auto* g = findChild<QWidget*>(QStringLiteral("lblNUMGroup")))
        static_cast<LayeredLabel*>(g)->setText(text);
}

// With bR false the recordset is not read at all; the empty table is only a placeholder that the
// next overload ignores.
void fPView::doFill(bool bR, RecordSet& R)
{
    doFill(bR, bR ? ListTable::fromRecordSet(R) : ListTable());
}

// With bR true the given table becomes the list; otherwise the list already held is shown again
// from its first page.
void fPView::doFill(bool bR, const ListTable& R)
{
    if (bR)
        fillFrom(ListRows(tableSource(R)));
    else
        fillFrom(rFill);
}

void fPView::doFill(std::shared_ptr<ListSource> source) { fillFrom(ListRows(std::move(source))); }

// Common end of every doFill(). The rows come by value, so rFill itself can be passed in and still
// be assigned below. An empty list clears the rows and writes a count of 0, but does not bring the
// window up.
void fPView::fillFrom(ListRows rows)
{
    rFill = std::move(rows);
    const int n = rFill.rowCount();
    pager_.reset(n);
    if (n < 1) {
        ++fillGeneration_; // a page still being filled stops
        Lvw->clear();
        setCountText(sViewTitle + QStringLiteral("  总数: 0 "));
        return;
    }
    setCountText(sViewTitle + QStringLiteral("  总数: ") + QString::number(n));
    showViewer();
    // Must come before doListFill(), since both the headings and the rows ask fieldHidden() which
    // fields to show.
    resetFieldHide(rFill.fieldCount());
    doListFill();
    setFocus();
}

// Rebuilds the headings and shows the list from its start. With the cursor on the first row, the
// ordinary next-page step draws the first page, so no separate path is needed for it.
void fPView::doListFill()
{
    WaitCursor wait;
    DoAddColumns();
    if (pager_.count() > 0)
        pager_.moveFirst();
    cmdNext_Click();
    setListTag(Lvw, sViewTitle);
}

void fPView::DoAddColumns()
{
    QStringList headers;
    if (bXuHao)
        headers << QStringLiteral("序号");
    // The first field is shown even when marked hidden. With fields A, B, C, B hidden and
    // numbering on, the headings are the number column, A and C. renderPage() picks fields by the
    // same test; if the two differed, texts would stand under the wrong headings.
    for (int i = 0; i < rFill.fieldCount(); ++i)
        if (i == 0 || !fieldHidden(i))
            headers << rFill.fields[i].name;
    Lvw->clear();
    Lvw->setColumnCount(int(headers.size()));
    Lvw->setHeaderLabels(headers);
    // fitShownColumns() only widens, so widths left from the previous list are put back to the
    // default first.
    for (int c = 0; c < headers.size(); ++c)
        Lvw->setColumnWidth(c, Lvw->header()->defaultSectionSize());
}

// Makes the texts of one row in heading order. The place is counted within the page, so numbering
// starts at 1 again on every page. words is indexed by field number and not by column, and so
// needs an entry for hidden fields too.
QStringList fPView::rowTexts(const QList<QVariant>& values, int place, const QList<int>& shown,
                             const QList<const CellWord*>& words) const
{
    QStringList texts;
    texts.reserve(shown.size() + 1);
    if (bXuHao)
        texts << QString::number(place);
    static const QVariant none;
    for (int f : shown) {
        // A row with fewer values than fields gives empty texts for the rest.
        const QVariant& v = f < values.size() ? values.at(f) : none;
        // The first field takes neither word rules nor 是/否: a boolean there reads True or False.
        texts << (f == 0 ? defaultText(v, rFill.fields[0].kind) : cellText(v, rFill.fields[f], words.at(f)));
    }
    return texts;
}

// Draws one page the pager has worked out: reads its rows, makes the items in batches, fits the
// columns and updates the buttons. The pager has already moved when this starts, so a failed read
// leaves an empty list with the buttons set for the new position.
void fPView::renderPage(const ListPager::Page& page)
{
    const int generation = ++fillGeneration_;
    filling_ = true;
    setListStatus(QStringLiteral("正在加载数据..."));
    QProgressBar* prb = listProgressBar();
    // Progress for each row. With a maximum of 100 and pages of 250 it is 0.4, so row 96 sets the
    // bar to 38. The page size is at least 1 whenever the pager changes it, so the division holds.
    const double step = prb ? double(prb->maximum()) / double(pager_.pageSize()) : 0.0;
    // The bar is shown with the first progress: a page filled before the window can repaint
    // would only show and hide it unseen.
    if (prb)
        prb->setValue(prb->minimum());
    WaitCursor wait;
    Lvw->clear();

    // Only the page shown is read; a result of any size costs one page of memory.
    QList<QList<QVariant>> rows;
    try {
        rows = rFill.rows(page.first, page.rows);
    } catch (const AppError& e) {
        if (prb)
            prb->setVisible(false);
        setListStatus(QStringLiteral("就绪"));
        filling_ = false;
        syncButtons();
        ShowError(e);
        return;
    }

    // The fields shown, and the word rule each one follows, found once for the page.
    QList<int> shown;
    QList<const CellWord*> words;
    for (int f = 0; f < rFill.fieldCount(); ++f) {
        if (f == 0 || !fieldHidden(f))
            shown << f;
        words << wordFor(rFill.fields[f], editionWords().viewer);
    }
    // The rows a screen shows are the ones the columns are fitted to: while they are made, the
    // widest-looking text of each column is kept, so the items need not be read again.
    const int screenRows = rowsOnScreen();
    // One slot for each column, the number column included, in the same order as the texts from
    // rowTexts(). A slot still at 0 leaves the heading's width to decide.
    QList<std::pair<int, QString>> widest(shown.size() + (bXuHao ? 1 : 0));

    // The progress bar repaints the window each time its value changes, which costs far more than
    // a row: it is moved, and the window repainted, only when the event loop has not run for a
    // while, so a page that fills quickly is not slowed by showing how far it got.
    FillYield yield;
    QList<QTreeWidgetItem*> batch;
    // Adding rows together spares the view an update for each one. The tree owns the items once
    // they are added; until then only batch knows them.
    auto flush = [&] {
        Lvw->addTopLevelItems(batch);
        batch.clear();
    };
    // The viewer can be deleted while events run below, and then only this local can tell.
    QPointer<fPView> self(this);
    for (int i = 1; i <= page.rows; ++i) {
        static const QList<QVariant> missing;
        // The pager fixes how many rows are drawn. If the source returns fewer, the remaining rows
        // appear with blank cells.
        QStringList texts = rowTexts(i - 1 < rows.size() ? rows.at(i - 1) : missing, i, shown, words);
        if (i <= screenRows)
            keepWidest(widest, texts);
        batch << new ShownRow(std::move(texts));
        if (batch.size() >= 250)
            flush();
        if (i % 32 == 0 && yield.due()) {
            // Done before events run so that the rows made so far can be painted, and so that no
            // item is left without an owner if the function returns below.
            flush();
            if (prb) {
                if (prb->isHidden())
                    prb->setVisible(true);
                prb->setValue(int(i * step));
            }
            yield.run();
            // Tested before the generation, because fillGeneration_ is itself a member and must
            // not be read once the viewer is gone.
            if (!self) {
                // The viewer was closed and unloaded meanwhile.
                if (prb)
                    prb->setVisible(false);
                setListStatus(QStringLiteral("就绪"));
                return;
            }
            if (generation != fillGeneration_)
                return; // a newer list took the window over while this page was built
        }
    }
    flush();
    keepHeadingOrder(Lvw);
    // Rows the heading's mark has put in another order show other texts first: those are read
    // from the list.
    if (Lvw->header()->isSortIndicatorShown())
        widest = widestShown();
    // Comes after the sort mark check, since the heading's measured width depends on whether the
    // mark is shown.
    fitShownColumns(widest);
    if (prb) {
        if (!prb->isHidden())
            prb->setVisible(false);
        prb->setValue(int(page.rows * step));
    }
    setListStatus(QStringLiteral("就绪"));
    filling_ = false;
    syncButtons();
}

// The tv:: is needed: inside the class the plain name finds this member and hides the function.
int fPView::rowsOnScreen() const { return tv::rowsOnScreen(Lvw); }

// A heading with a sort mark needs more room than one without, so the two states get different
// keys and their widths are kept apart.
QString fPView::headingFontKey() const
{
    const QHeaderView* header = Lvw->header();
    return header->font().key() + (header->isSortIndicatorShown() ? u'|' : u'-');
}

int fPView::headingWidth(const QString& fontKey, int column)
{
    // The same tables come back to the viewer again and again: their headings are measured once
    // for the heading's font (and its room for a sort mark).
    QHeaderView* header = Lvw->header();
    const QString key = fontKey + Lvw->headerItem()->text(column);
    auto known = headingWidths_.constFind(key);
    if (known != headingWidths_.constEnd())
        return *known;
    const int w = header->sectionSizeHint(column);
    // Keeps the cache from growing without end. Everything is dropped at once and measured again
    // as needed.
    if (headingWidths_.size() > 2000)
        headingWidths_.clear();
    headingWidths_.insert(key, w);
    return w;
}

void fPView::keepWidest(QList<std::pair<int, QString>>& widest, const QStringList& texts)
{
    const qsizetype n = std::min(widest.size(), texts.size());
    for (qsizetype c = 0; c < n; ++c) {
        const int w = roughTextWidth(texts.at(c));
        // Only a wider text replaces the one kept, so of equal ones the first stays: rough widths
        // 8, 12, 12 keep the second text.
        if (w > widest[c].first)
            widest[c] = {w, texts.at(c)};
    }
}

// Does the same search as renderPage(), but on the items as they now stand in the tree, so it sees
// the order after sorting. It stops after one screen of rows.
QList<std::pair<int, QString>> fPView::widestShown() const
{
    QList<std::pair<int, QString>> widest(Lvw->columnCount());
    const int rows = std::min(Lvw->topLevelItemCount(), rowsOnScreen());
    for (int r = 0; r < rows; ++r) {
        const QTreeWidgetItem* item = Lvw->topLevelItem(r);
        QStringList texts;
        for (int c = 0; c < widest.size(); ++c)
            texts << item->text(c);
        keepWidest(widest, texts);
    }
    return widest;
}

void fPView::fitShownColumns(const QList<std::pair<int, QString>>& widest)
{
    // Shaping a Chinese text to measure it costs more than making its row: of the rows a screen
    // can show, only the text of a column that looks widest by its characters is measured.
    QHeaderView* header = Lvw->header();
    const QFontMetrics fm(Lvw->font());
    // A long address is not worth the whole screen: about twenty Chinese characters at most.
    const int cap = fm.horizontalAdvance(QString(20, QChar(0x4E2D)));
    const int padding = 2 * Lvw->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Lvw) + 12;
    const QString fontKey = headingFontKey(); // written out once, not once a column
    for (int c = 0; c < Lvw->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        // The heading is never cut by the cap, only the cell text is. With a heading of 60, a text
        // of 500 and a cap of 260 the column gets 260; with a heading of 300 it gets 300.
        int want = headingWidth(fontKey, c);
        if (c < widest.size() && widest[c].first > 0)
            want = std::max(want, std::min(fm.horizontalAdvance(widest[c].second) + padding, cap));
        // A column only grows here, so turning pages does not make it shrink, and a wider setting
        // made by hand is kept.
        if (want > Lvw->columnWidth(c))
            Lvw->setColumnWidth(c, want);
    }
}

void fPView::syncButtons()
{
    cmdNext->setEnabled(pager_.nextEnabled());
    cmdPre->setEnabled(pager_.prevEnabled());
}

void fPView::nextPage()
{
    const ListPager::Page page = pager_.next();
    renderPage(page);
}

// Serves the button and also doListFill(), so a call made while a page is being drawn does nothing
// in either case.
void fPView::cmdNext_Click()
{
    if (filling_)
        return;
    nextPage();
}

void fPView::cmdPre_Click()
{
    if (filling_)
        return;
    // Without an earlier page the rows stay as they are; the pager has switched "previous" off and
    // only the buttons need to follow.
    if (auto page = pager_.previous())
        renderPage(*page);
    else
        syncButtons();
}

// Shows the whole list as one page. The pager keeps that size afterwards: after showing all of 320
// rows, a following list of 1000 is paged by 320 until the size is changed again.
void fPView::cmdAll_Click()
{
    if (filling_)
        return;
    switch (pager_.prepareShowAll()) {
    case ListPager::AllResult::Nothing:
        return;
    case ListPager::AllResult::TooMany:
        msgBox(QStringLiteral("列表内容太多"), Buttons::OK, Icon::Exclamation);
        return;
    case ListPager::AllResult::Shown:
        nextPage();
        return;
    }
}

void fPView::cmdListCount_Click()
{
    if (filling_)
        return;
    // The present size is offered as the default. A cancelled prompt, or a number of 1 or less,
    // leaves the list untouched.
    const auto reply = inputBox(QStringLiteral("请输入列表数目:"), QString(), QString::number(pager_.pageSize()));
    switch (pager_.setPageSizeFromReply(reply)) {
    case ListPager::SizeResult::TooBig:
        msgBox(QStringLiteral("数值太大"), Buttons::OK, Icon::Exclamation);
        return;
    case ListPager::SizeResult::Unchanged:
        return;
    case ListPager::SizeResult::Changed:
        // The pager is back on the first row with the new size, so the list is drawn again from
        // the start and not from the page that was open.
        doListFill();
        return;
    }
}

void fPView::cmdListCol_Click()
{
    sToListFrom() = QStringLiteral("fPView");
    fToList::open(false);
}

void fPView::cmdPrV_Click() { PrintListView(true, Lvw, sViewTitle); }
void fPView::cmdPrint_Click() { PrintListView(false, Lvw, sViewTitle); }
void fPView::cmdSet_Click() { DoSelPrint(true); }

// Prints the selected rows. Cells go out as one flat list, row after row, so 2 rows under 3
// headings give 6 cells; each row must add exactly as many cells as there are names.
void fPView::DoSelPrint(bool bShow)
{
    QStringList names;
    const int columns = Lvw->columnCount();
    for (int c = 0; c < columns; ++c)
        names << Lvw->headerItem()->text(c);
    QVariantList cells;
    // Walking the rows from the top keeps the printed order the same as on the screen, whatever
    // order they were selected in.
    for (int r = 0; r < Lvw->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = Lvw->topLevelItem(r);
        if (!item->isSelected())
            continue;
        for (int c = 0; c < columns; ++c)
            cells << item->text(c);
    }
    PrintCollections(bShow, names, cells, sViewTitle, 1);
}

void fPView::CmdToOut_Click()
{
    try {
        ExportListView(Lvw, sViewTitle);
    } catch (...) {
        // the viewer's export ignores failures
    }
}

// Adds a subtotal under the rows now in the tree, which is the page shown and not the whole list.
// The added row belongs to the tree alone and disappears when the next page is drawn.
void fPView::TongJi()
{
    const int columns = Lvw->columnCount();
    if (columns < 1)
        return;
    QList<QStringList> rows;
    for (int r = 0; r < Lvw->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = Lvw->topLevelItem(r);
        QStringList texts;
        for (int c = 0; c < columns; ++c)
            texts << item->text(c);
        rows << texts;
    }
    Lvw->addTopLevelItem(new QTreeWidgetItem(subtotalRow(rows, columns)));
}

// Sorts by the clicked heading. Only the rows of the current page are in the tree, so only these
// change places.
void fPView::Lvw_ColumnClick(int column)
{
    if (filling_)
        return;
    // The mark stays shown, and the pages filled later come sorted as it shows.
    Lvw->header()->setSortIndicatorShown(true);
    sortByHeading(Lvw, column);
    // The numbers moved along with their rows, so they are written again to count 1, 2, 3 from the
    // top.
    if (bXuHao)
        for (int r = 0; r < Lvw->topLevelItemCount(); ++r)
            Lvw->topLevelItem(r)->setText(0, QString::number(r + 1));
}

void fPView::Lvw_DblClick()
{
    QTreeWidgetItem* item = Lvw->currentItem();
    // The current item can be one that is no longer selected; the first selected row is then used,
    // and with none selected nothing opens.
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> sel = Lvw->selectedItems();
        if (sel.isEmpty())
            return;
        item = sel.first();
    }
    QStringList headers, cells;
    for (int c = 0; c < Lvw->columnCount(); ++c) {
        headers << Lvw->headerItem()->text(c);
        cells << item->text(c);
    }
    // rowDetails() leaves out the first column, so its text is handed to the message box
    // separately.
    msgBox(rowDetails(headers, cells), Buttons::OK, Icon::Information, item->text(0));
}

} // namespace tv
