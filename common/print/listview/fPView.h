#pragma once
// The list viewer: one window per process, inside the main window, that shows any result as a
// paged list with totals, printing, preview, export and a column chooser. What an edition's viewer
// does differently (what closing it does, the row-number column) is the ViewerEdition the program installs; without one, closing only hides the viewer
// and it keeps its list, title and page size for the next one.

#include "ListPager.h"
#include "ListTable.h"

#include <QHash>
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QMdiSubWindow;

namespace tv {

class RecordSet;
class fPView;

class ViewerEdition {
public:
    virtual ~ViewerEdition() = default;
    // The clerk closes the viewer. The default hides it and keeps its list for the next time.
    virtual void close(fPView& viewer);
    // Whether the column chooser offers the leading row-number column.
    virtual bool offersRowNumbers() const { return true; }
};

class fPView : public QWidget {
    Q_OBJECT
public:
    // The one viewer, created on first use.
    static fPView& instance();
    static bool exists();
    ~fPView() override;

    // The edition's behaviour; installed once at start-up, before the viewer is first made.
    static void setEdition(std::shared_ptr<ViewerEdition> edition);
    static ViewerEdition& edition();
    // Removes the viewer with its list, title and page size; the next use makes it anew.
    void unload();

    // What is shown: the viewer's own copy of a list it was given, or a query's result read a
    // page at a time from the database.
    ListRows rFill;
    // Query text shown when doFill is called with bR false (on the shared connection).
    QString rName;
    // A leading row-number column "序号".
    bool bXuHao = false;

    void setStitle(const QString& NewTitle);
    void doListFill();
    void doFill(bool bR, RecordSet& R);
    void doFill(bool bR, const ListTable& R);
    // Shows a result read by pages (see querySource).
    void doFill(std::shared_ptr<ListSource> source);
    void DoSelPrint(bool bShow);
    void cmdPrV_Click();
    void CmdToOut_Click();
    void TongJi();

    void cmdPrint_Click();
    void cmdSet_Click();
    void cmdNext_Click();
    void cmdPre_Click();
    void cmdAll_Click();
    void cmdListCount_Click();
    void cmdListCol_Click();
    void Lvw_ColumnClick(int column);
    void Lvw_DblClick();

    // The title last set, the paging state, and whether a page is being filled.
    const QString& title() const { return sViewTitle; }
    const ListPager& pager() const { return pager_; }
    bool isFilling() const { return filling_; }
    // Shows the window inside the main window (or alone without one) and brings it forward.
    void showViewer();
    // The frame around the viewer inside the main window, when it has one.
    QMdiSubWindow* subWindow() const { return sub_; }

    std::array<QLabel*, 3> LblTitle{};
    std::array<QLabel*, 2> lblNUM{};
    QLabel* Label1 = nullptr;
    QWidget* LblBackColor = nullptr;
    QTreeWidget* Lvw = nullptr;
    QPushButton* cmdPrV = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSet = nullptr;
    QPushButton* CmdToOut = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdPre = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdListCount = nullptr;
    QPushButton* cmdListCol = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit fPView(QWidget* parent = nullptr);
    void DoAddColumns();
    void renderPage(const ListPager::Page& page);
    // The rows a screen can show at once, and the columns made wide enough for them.
    int rowsOnScreen() const;
    static void keepWidest(QList<std::pair<int, QString>>& widest, const QStringList& texts);
    QList<std::pair<int, QString>> widestShown() const;
    void fitShownColumns(const QList<std::pair<int, QString>>& widest);
    QString headingFontKey() const;
    int headingWidth(const QString& fontKey, int column);
    void nextPage();
    void syncButtons();
    void setCountText(const QString& text);
    void showCount();
    void activated();
    QStringList rowTexts(const QList<QVariant>& values, int place, const QList<int>& shown,
                         const QList<const CellWord*>& words) const;
    void fillFrom(ListRows rows);

    QString sViewTitle;
    int filledCount_ = -1; // rows of the last fill; -1 before the first
    ListPager pager_;
    bool filling_ = false;
    int fillGeneration_ = 0;
    QMdiSubWindow* sub_ = nullptr;
    QHash<QString, int> headingWidths_; // by the heading's font and text
};

} // namespace tv
