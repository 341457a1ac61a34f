#pragma once
// The summary wizard: tables (each optionally restricted by a condition from the query window),
// then fields, then statistics; Finish fills the result window.

#include "fPView.h"

#include <QDialog>
#include <QPair>
#include <QPointer>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace tv {
class Db;
}

namespace tv::vuzevuz {

class fWizHZ : public QDialog {
    Q_OBJECT
public:
    static fWizHZ* instance();
    static fWizHZ* existing();
    ~fWizHZ() override;

    tv::Db* Db = nullptr;

    void ensureLoaded();
    bool isLoaded() const { return loaded_; }

    // ---- controls ----
    QWidget* fraStep[4] = {}; // 1..3
    QListWidget* LstRecord;
    QPushButton* CmdSql;
    QListWidget* LstField;
    QPushButton* cmdAllSel;
    QPushButton* cmdReSel;
    QGroupBox* Frame1;
    QCheckBox* cekSum;
    QCheckBox* cekAvg;
    QCheckBox* cekMin;
    QCheckBox* cekMax;
    QLabel* lblTip;
    QLabel* lblTip2;
    QProgressBar* Prb;
    QProgressBar* pEach;
    QPushButton* cmdNav[4];

    // ---- members ----
    // Opens the query window modal for table sT; afterwards ModHZ::sResultSQL holds its SELECT or is empty.
    void GetSQL(const QString& sT);
    void doSel(bool bSel);
    void DoAddFieldName();
    // Builds the summary and shows it; false (the failure shown, no summary) when a table cannot
    // be read.
    bool doResult();
    static bool GetField(const Records& r, const QString& sF);
    StatFlags statFlags() const;

    // ---- handlers ----
    void CmdSql_Click();
    void cmdNav_Click(int Index);

    int step() const { return iStep_; }
    // True while Finish builds the summary.
    bool isWorking() const { return busy_; }
    // The stored queries in summary order: (table, SELECT).
    const QList<QPair<QString, QString>>& queries() const { return cQryDef_; }
    QStringList cTblName() const;

    // How GetSQL shows the query window; tests replace it to drive the window.
    static std::function<void(QDialog&)> runModal;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    explicit fWizHZ(QWidget* parent = nullptr);
    void Form_Load();
    void Form_QueryUnload();
    void LstRecord_ItemCheck(QListWidgetItem* item);
    void LstField_ItemCheck();
    void unload();
    void setWorking(bool on);
    void storeQuery(const QString& t, const QString& sql);
    int tickedFields() const;
    Records readRecords(const QString& table, const QString& sql);

    bool loaded_ = false;
    bool filling_ = false;
    bool busy_ = false;
    QList<bool> enabledBefore_; // the controls' states before the summary began
    int iStep_ = 1;
    QList<QPair<QString, QString>> cQryDef_;
    QLabel* stepLists_[4] = {};
};

} // namespace tv::vuzevuz
