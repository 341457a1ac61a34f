#pragma once
// The two small pick-list windows both editions share: regions ("用户区域", table 区域) and
// installers ("安装人员", table 安装人员). They only add and delete names. What an edition does
// beside them (where the database comes from, what the other windows do when the regions change
// or the region window closes, whether the installer list outlives its window) is the
// PickListEdition the program installs; without one, the windows work on the shared connection,
// count themselves in the open-window count and do nothing else.

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace tv {

class Db;
class NameList;

class PickListEdition {
public:
    virtual ~PickListEdition() = default;
    // The database the lists are read from and written to (null: not open).
    virtual Db* database();
    // Adds `delta` to the open-window count.
    virtual void openForms(int delta);
    // A region was added or deleted.
    virtual void regionsChanged() {}
    // The region window is closing (after it has left the open-window count).
    virtual void regionsUnloaded() {}
    // Whether the installer list read at the first opening is kept for the rest of the run.
    virtual bool keepsInstallerList() const { return false; }
};

// The edition's behaviour; installed once at start-up (or by a test).
void setPickListEdition(std::shared_ptr<PickListEdition> edition);
PickListEdition& pickListEdition();

class PickListWindow : public QWidget {
    Q_OBJECT
public:
    QListWidget* Lst = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lbltitle = nullptr;
    QLabel* lbltitleShadow = nullptr; // the second title label, offset and in another colour
    QLabel* Label13 = nullptr;
    QLabel* Label1 = nullptr;

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdClose_Click();

protected:
    struct Texts {
        QString caption, title, purpose, usage, prompt, deleteQuestion, column;
        int widthTwips, heightTwips;
    };
    PickListWindow(const Texts& texts, QWidget* parent);
    ~PickListWindow() override;
    // The list behind the window; opened by the subclass.
    virtual NameList& names() = 0;
    virtual void afterChange() {}
    void fill();
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Texts texts_;
    bool counted_ = false;
};

class fQiYi : public PickListWindow {
    Q_OBJECT
public:
    // The one instance; created (and its list read) when first asked for.
    static fQiYi* instance(bool create = true);
    explicit fQiYi(QWidget* parent = nullptr);
    ~fQiYi() override;

protected:
    NameList& names() override;
    void afterChange() override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<NameList> list_;
};

class fAZRY : public PickListWindow {
    Q_OBJECT
public:
    static fAZRY* instance(bool create = true);
    explicit fAZRY(QWidget* parent = nullptr);
    ~fAZRY() override;
    // Where the edition keeps the installer list, it is read at the first opening and kept for the
    // rest of the run until this.
    static void resetList();

protected:
    NameList& names() override;

private:
    std::unique_ptr<NameList> own_; // the list of this window, when the edition keeps none
};

} // namespace tv
