#pragma once
// The summary result window: the rows of every summarized table merged into one list, one column
// per distinct field name, then the statistics rows asked for. Prints through GridPrinter and
// exports through the export library.

#include "QueryRules.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QPrinter;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv::vuzevuz {

// The rows of one summarized table, read once.
struct Records {
    std::vector<FieldInfo> fields;
    QList<QVariantList> rows;
    int indexOf(const QString& name) const; // -1 when the table has no such field
};

// Which statistics rows to add (the wizard's four check boxes).
struct StatFlags {
    bool avg = true;
    bool max = false;
    bool min = false;
    bool sum = true;
};

class fPView : public QWidget {
    Q_OBJECT
public:
    static fPView* instance();
    static fPView* existing();
    ~fPView() override;

    QList<int> cValCol;    // field type of list column k + 1 (index k)
    QStringList cBelowGrd; // table names printed below the grid
    QString sTitle;

    QTreeWidget* Lvw;
    QLabel* LblTitle[3];
    QLabel* LblBackColor;
    QPushButton* cmdPrint;
    QPushButton* cmdPrV;
    QPushButton* CmdToOut;

    // Empties the list's rows and columns and adds the first column "表名称".
    void startList();
    void ListItemAdd(const Records& r, const QStringList& cFiled, const QString& sRNme);
    int CheckCol(const QString& ColName, int iType);
    // Statistics from the wizard's check boxes (the given flags when there is no wizard).
    void doSum();
    void doSum(const StatFlags& flags);
    void doLtmAdd(int mode);
    void DoPrint(bool bShowPrv);
    // Print, preview and export wait while the list is being filled.
    void setPrintable(bool on);
    void CmdToOut_Click();

    // The lines printed under the grid: the heading "表:" then the table names.
    QStringList belowLines() const;
    // The text of a value as the list shows it.
    static QString cellText(const QVariant& v, const FieldInfo& f);
    // The number at the start of a text in 1/10,000 exactly (empty or no number: 0); nullopt when
    // it has more digits than any column holds.
    static std::optional<__int128> exactLeading(const QString& s);
    // 1/10,000 units in the general number form ("12.5", "-3", "0").
    static QString exactText(__int128 units);

    // The printer DoPrint prints on (tests print to a PDF); null: the component's own.
    static QPrinter* printerOverride;
    // The folder handed to the export library; empty: the library's own folder.
    static QString exportFolderOverride;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit fPView(QWidget* parent = nullptr);
    void layTitle(const QSize& area);
    void setProgress(double value);

    struct Stat {
        bool has = false;
        // Whole numbers and currency in 1/10,000, exact: a total of many large amounts stays exact.
        __int128 sumX = 0, maxX = 0, minX = 0;
        bool unreadable = false; // a value too long to take exactly
        double sumD = 0, maxD = 0, minD = 0;
        QDateTime maxT, minT;
        bool maxTimed = false, minTimed = false;
    };
    QStringList heads_;
    std::vector<Stat> stats_;
    double sngCount_ = 0;
};

} // namespace tv::vuzevuz
