#pragma once
// The query window: one table, conditions joined by 与/或, up to two sort keys. The statement and
// its WHERE part are left in ModHZ::sResultSQL / sResultWhere; every unload is announced through
// unloading(), which clsHZ objects turn into FindUnload.

#include "QueryRules.h"

#include <QDialog>
#include <QPointer>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace tv {
class Db;
}

namespace tv::vuzevuz {

class fFind : public QDialog {
    Q_OBJECT
public:
    // The one window of the library, created on first use.
    static fFind* instance();
    static fFind* existing();
    ~fFind() override;

    tv::Db* Db = nullptr;

    // Loads the window (design state, table list from Db) unless it is loaded.
    void ensureLoaded();
    bool isLoaded() const { return loaded_; }
    // Adds the field names of the opened table to the field list.
    void ListFill(const std::vector<FieldInfo>& fields);
    // Unloads as the window's own code does (no question); false when a handler kept it open.
    bool unloadWindow();

    // ---- controls ----
    QComboBox* CboView;
    QListWidget* ListFindItem;
    QRadioButton* OptDongYu;
    QRadioButton* OptDaYu;
    QRadioButton* OptXiaoYu;
    QRadioButton* OptLeft;
    QRadioButton* OptCenter;
    QRadioButton* OptRight;
    QLineEdit* TxtTiaoJianZhi;
    QPushButton* CmdFindAdd;
    QTreeWidget* LvwFind;
    QWidget* fraConnector;
    QRadioButton* OptAnd;
    QRadioButton* OptOR;
    QPushButton* CmdSorted;
    QLineEdit* TxtSortedOne;
    QLineEdit* TxtSortedTwo;
    QComboBox* CboSorted[2];
    QPushButton* CmdFind;
    QPushButton* CmdChongZhi;
    QPushButton* CmdCanCel;
    QPushButton* CmdHelp;
    QPushButton* CmdSql;

    // ---- handlers (public so that callers and tests drive them as clicks do) ----
    void CboView_Change();
    void ListFindItem_Click();
    // Runs the value check as leaving the box does; true when the value may be added.
    bool TxtTiaoJianZhi_Validate();
    void CmdFindAdd_Click();
    void CmdSorted_Click();
    void CmdFind_Click();
    void CmdChongZhi_Click();
    void CmdCanCel_Click();

signals:
    void unloading(short& cancel);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit fFind(QWidget* parent = nullptr);
    void Form_Load();
    void setConnector(const QString& c);
    void setKey1(const QString& k);
    std::optional<Cmp> selectedComparison() const;
    void buildResult();
    QList<ConditionRow> conditionRows() const;

    bool loaded_ = false;
    bool reverting_ = false;
    bool valueChecked_ = false;
    bool checking_ = false;
    short rowCount_ = 0;
    bool pending_ = false;
    bool cancelMark_ = false;
    QString currentTable_;
    std::vector<FieldInfo> recordset_;
    std::optional<FieldInfo> currentField_;
    QString key1_, key2_, order1_, order2_;
};

} // namespace tv::vuzevuz
