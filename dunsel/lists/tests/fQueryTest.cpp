// The saved-queries window on a desktop data file, with the query builder linked in: listing,
// creating through the builder and the column chooser, opening, deleting, refused names, and
// closing the windows before the data file is reopened.

#include "DesktopFixture.h"

#include "AppError.h"
#include "ClsHZ.h"
#include "DesktopLists.h"
#include "ListFill.h"
#include "ListHost.h"
#include "Modal.h"
#include "ModHZ.h"
#include "RegisterDesktopLists.h"
#include "SavedQueries.h"
#include "VuzEvuzApi.h"
#include "fFind.h"
#include "fPView.h"
#include "fQuery.h"
#include "fToList.h"
#include "ffanwei.h"
#include "MainFrame.h"
#include "Routines.h"
#include "Shared.h"
#include "Underneath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace tv;
using tvtest::dialogs;

namespace {

QStringList entries(QTreeWidget* t, QStringList* tags = nullptr)
{
    QStringList out;
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        out << t->topLevelItem(r)->text(0);
        if (tags)
            *tags << t->topLevelItem(r)->data(0, kItemTagRole).toString();
    }
    return out;
}

QTreeWidgetItem* entry(QTreeWidget* t, const QString& name)
{
    for (int r = 0; r < t->topLevelItemCount(); ++r)
        if (t->topLevelItem(r)->text(0) == name)
            return t->topLevelItem(r);
    return nullptr;
}

class QueryTest : public dtest::DesktopTest {
protected:
    void SetUp() override
    {
        dtest::DesktopTest::SetUp();
        if (HasFatalFailure())
            return;
        dunsel::installDesktopLists();
        vuzevuz::resetWindows();
        addUser(QStringLiteral("A0001"), QStringLiteral("O'Neil"), QStringLiteral("东街1号"));
        addUser(QStringLiteral("A0002"), QStringLiteral("张三"), QStringLiteral("西街2号"), 0);
        addUser(QStringLiteral("A0003"), QStringLiteral("李四"), QStringLiteral("东街3号"));
        w = std::make_unique<fQuery>(db(), [] { return std::make_unique<vuzevuz::ClsHZ>(); });
        ASSERT_TRUE(w->Form_Load());
    }
    void TearDown() override
    {
        setModalHook({});
        w.reset();
        vuzevuz::resetWindows();
        if (fPView::exists())
            delete &fPView::instance();
        fPView::setEdition({});
        setEditionWords({});
        bFieldHide().clear();
        dtest::DesktopTest::TearDown();
    }

    // 创建 through the builder: table 用户资料, condition `field` = `value`, then the chooser keeps
    // `keep` checked and confirms; the name box gets `name` (queued by the caller). What
    // `whileClosing` makes is kept while the builder closes.
    void create(const QString& field, const QString& value, const QStringList& keep, bool* chooserShown = nullptr,
                const std::function<std::shared_ptr<void>()>& whileClosing = {})
    {
        setModalHook([keep, chooserShown](QDialog& d) {
            auto* c = qobject_cast<fToList*>(&d);
            ASSERT_TRUE(c);
            if (chooserShown)
                *chooserShown = true;
            EXPECT_FALSE(c->CmdList->isEnabled()) << "only 确定 builds the query";
            EXPECT_TRUE(c->cekXuHao->isHidden());
            for (int i = 0; i < c->Lst->count(); ++i)
                c->Lst->item(i)->setCheckState(keep.contains(c->Lst->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
            c->CmdOk_Click();
        });
        w->cmdNew_Click();
        auto* f = qobject_cast<vuzevuz::fFind*>(w->P->frmFind());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("创建查询报表"));
        f->CboView->setEditText(QStringLiteral("用户资料"));
        if (!field.isEmpty()) {
            const auto items = f->ListFindItem->findItems(field, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            f->ListFindItem->setCurrentItem(items.first());
            f->ListFindItem_Click();
            f->OptDongYu->setChecked(true);
            f->TxtTiaoJianZhi->setText(value);
            f->CmdFindAdd_Click();
            // A sort key chosen in the builder is not part of a saved query.
            f->CmdSorted_Click();
            const std::shared_ptr<void> kept = whileClosing ? whileClosing() : nullptr;
            f->CmdFind_Click();
        } else {
            f->CmdCanCel_Click();
        }
    }

    QStringList viewRows(const QString& name)
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM ") + qid(name));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(u'|');
        }
        return out;
    }

    std::unique_ptr<fQuery> w;
};

TEST_F(QueryTest, ListsTheDataTablesAndTheSavedQueries)
{
    db().execute(QStringLiteral("CREATE VIEW \"旧查询\" AS SELECT \"名称\" FROM \"用户资料\""));
    ASSERT_TRUE(w->Form_Load());
    QStringList tags;
    const QStringList names = entries(w->Lvw, &tags);
    for (const char* t : {"用户资料", "收费资料", "收费级别", "工程申请", "区域"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(t))) << t;
    for (const char* t : {"System", "SysUser", "PrintSetup", "delBanHao", "FileKey", "sqlite_master"})
        EXPECT_FALSE(names.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(names.last(), QStringLiteral("旧查询"));
    EXPECT_EQ(tags.last(), QStringLiteral("Q"));
    EXPECT_EQ(tags.first(), QStringLiteral("T"));

    // 删除 stays off for a table.
    w->Lvw->setCurrentItem(entry(w->Lvw, QStringLiteral("用户资料")));
    w->Lvw_Click();
    EXPECT_FALSE(w->cmdDel->isEnabled());
    w->Lvw->setCurrentItem(entry(w->Lvw, QStringLiteral("旧查询")));
    w->Lvw_Click();
    EXPECT_TRUE(w->cmdDel->isEnabled());
}

TEST_F(QueryTest, NamesWithQuotesAndBlanksAreStoredListedOpenedAndDeleted)
{
    const QStringList names = {QStringLiteral("东街用户"), QStringLiteral("my \"best\" query"),
                               QStringLiteral("a b; DROP TABLE 用户资料"),
                               QStringLiteral("长名字长名字长名字长名字长名字长名字长名字长名字长名字长名字长名字")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        dialogs().type(name);
        create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("有线编号"), QStringLiteral("名称")});
        ASSERT_TRUE(entry(w->Lvw, name)) << "listed under the whole name";
        EXPECT_EQ(entry(w->Lvw, name)->data(0, kItemTagRole).toString(), QStringLiteral("Q"));
        EXPECT_EQ(viewRows(name), QStringList{QStringLiteral("A0001|O'Neil")});
        const QString sql =
            db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"), {name})
                .toString();
        EXPECT_FALSE(sql.contains(QStringLiteral("ORDER BY"))) << sql.toStdString();
    }
    EXPECT_TRUE(db().tableExists(QStringLiteral("用户资料")));

    // Listed again from the file, in the order stored.
    fQuery again(db(), [] { return std::make_unique<vuzevuz::ClsHZ>(); });
    ASSERT_TRUE(again.Form_Load());
    EXPECT_EQ(entries(again.Lvw).mid(entries(again.Lvw).size() - names.size()), names);

    // 查看: the chosen fields of the rows the conditions pick.
    w->Lvw->setCurrentItem(entry(w->Lvw, names[1]));
    w->cmdRun_Click();
    fPView& v = fPView::instance();
    EXPECT_EQ(v.title(), names[1]);
    ASSERT_EQ(v.Lvw->topLevelItemCount(), 1);
    EXPECT_EQ(v.Lvw->columnCount(), 2);
    EXPECT_EQ(v.Lvw->topLevelItem(0)->text(1), QStringLiteral("O'Neil"));

    // 删除 with two queries and a table selected: asked once per query, from the bottom up; No keeps one.
    w->Lvw->clearSelection();
    entry(w->Lvw, names[1])->setSelected(true);
    entry(w->Lvw, names[2])->setSelected(true);
    entry(w->Lvw, QStringLiteral("用户资料"))->setSelected(true);
    dialogs().answer(Answer::No).answer(Answer::Yes);
    w->cmdDel_Click();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("真的删除查询 '") + names[2] + QStringLiteral("'"),
                                                 QStringLiteral("真的删除查询 '") + names[1] + QStringLiteral("'")}));
    EXPECT_TRUE(entry(w->Lvw, names[2]));
    EXPECT_FALSE(entry(w->Lvw, names[1]));
    EXPECT_TRUE(entry(w->Lvw, QStringLiteral("用户资料")));
    EXPECT_FALSE(w->cmdDel->isEnabled());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = ?"),
                          {names[1]})
                  .toInt(),
              0);
}

TEST_F(QueryTest, TypedValuesReachTheViewAsLiterals)
{
    dialogs().type(QStringLiteral("奥尼尔"));
    create(QStringLiteral("名称"), QStringLiteral("O'Neil"), {QStringLiteral("有线编号"), QStringLiteral("地址")});
    EXPECT_EQ(viewRows(QStringLiteral("奥尼尔")), QStringList{QStringLiteral("A0001|东街1号")});
}

TEST_F(QueryTest, WhatStoresNothing)
{
    const int before = w->Lvw->topLevelItemCount();
    auto views = [&] {
        return db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")).toInt();
    };

    // A reserved name, in any case.
    dialogs().type(QStringLiteral("SQLite_mine")).answer(Answer::OK);
    create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("有线编号"), QStringLiteral("名称")});
    ASSERT_EQ(dialogs().messages().size(), 1u);
    EXPECT_TRUE(dialogs().messages().first().contains(QStringLiteral("sqlite_")));
    dialogs().clearShown();

    // An empty name, a cancelled name box.
    dialogs().type(QString());
    create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("有线编号"), QStringLiteral("名称")});
    dialogs().cancelInput();
    create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("有线编号"), QStringLiteral("名称")});

    // A name holding a pasted control character: refused naming the box (a tab is a character).
    for (const QChar c : {QChar(u'\0'), QChar(0x1B)}) {
        dialogs().clearShown();
        dialogs().type(QStringLiteral("我的") + c + QStringLiteral("查询")).answer(Answer::OK);
        create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("有线编号"), QStringLiteral("名称")});
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("查询的名字含有不可见的控制字符。")});
    }
    dialogs().clearShown();
    // Stored by another way, the name is refused all the same.
    try {
        dunsel::createSavedQuery(db(), QStringLiteral("我的") + QChar(u'\0'), QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "stored";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Refused);
        EXPECT_EQ(e.description(), QStringLiteral("查询的名字含有不可见的控制字符。"));
    }

    // One field only: the warning, no name asked.
    dialogs().answer(Answer::OK);
    create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("名称")});
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("输出内容不能少于2项,不能创建查询!")});

    // The builder cancelled: no chooser.
    bool chooser = false;
    create(QString(), QString(), {}, &chooser);
    EXPECT_FALSE(chooser);

    EXPECT_EQ(views(), 0);
    EXPECT_EQ(w->Lvw->topLevelItemCount(), before);

    // A name already used (a table's): the engine's refusal in the error box.
    dialogs().clearShown();
    dialogs().type(QStringLiteral("区域")).answer(Answer::OK);
    create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("有线编号"), QStringLiteral("名称")});
    ASSERT_EQ(dialogs().messages().size(), 1u);
    EXPECT_EQ(views(), 0);
    EXPECT_EQ(w->Lvw->topLevelItemCount(), before);
}

TEST_F(QueryTest, ClosingTheQueryWindowsBeforeTheDataFileIsReopened)
{
    // The builder open, the viewer showing a table, the window loaded.
    w->Lvw->setCurrentItem(entry(w->Lvw, QStringLiteral("用户资料")));
    w->cmdRun_Click();
    ASSERT_TRUE(fPView::exists());
    w->cmdNew_Click();
    QPointer<QWidget> find = w->P->frmFind();
    ASSERT_TRUE(find && find->isVisible());
    fQuery* raw = w.release();
    QPointer<fQuery> guard(raw);
    ASSERT_EQ(fQuery::current(), raw);

    closeQueryWindows(); // no question, nothing stored
    EXPECT_EQ(fQuery::current(), nullptr);
    EXPECT_FALSE(fPView::exists());
    EXPECT_TRUE(!find || !find->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 0);
}

TEST_F(QueryTest, ClosingTheWindowClosesItsBuilder)
{
    w->cmdNew_Click();
    QPointer<QWidget> find = w->P->frmFind();
    ASSERT_TRUE(find && find->isVisible());
    w.reset();
    EXPECT_TRUE(!find || !find->isVisible());
    EXPECT_EQ(fQuery::current(), nullptr);
}

// Another copy of the program holds the data file: what the query window could not do is told,
// and nothing is claimed done.
TEST_F(QueryTest, AHeldDataFileIsToldWhenTheBuilderClosesAndWhenAQueryIsDeleted)
{
    const QString held = QStringLiteral("数据文件正被其他工作站使用，请稍后再试。") + kCallDeveloper;
    auto holding = [this] {
        return std::make_shared<tvtest::TableHeld>(openAnother(), QStringLiteral("用户资料"), db());
    };
    auto views = [&] {
        return db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")).toInt();
    };
    const int before = w->Lvw->topLevelItemCount();

    // The builder closes on its conditions, but the table's columns cannot be read: no chooser,
    // no query, and the clerk hears why.
    bool chooser = false;
    dialogs().answer(Answer::OK);
    create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("有线编号"), QStringLiteral("名称")},
           &chooser, holding);
    EXPECT_FALSE(chooser);
    EXPECT_EQ(dialogs().messages(), QStringList{held});
    EXPECT_EQ(views(), 0);
    EXPECT_EQ(w->Lvw->topLevelItemCount(), before);

    // A saved query that cannot be deleted stays, listed and stored.
    const QString name = QStringLiteral("东街用户");
    dialogs().type(name);
    create(QStringLiteral("地址"), QStringLiteral("东街1号"), {QStringLiteral("有线编号"), QStringLiteral("名称")});
    ASSERT_TRUE(entry(w->Lvw, name));
    w->Lvw->clearSelection();
    entry(w->Lvw, name)->setSelected(true);
    dialogs().clearShown();
    {
        auto kept = holding();
        dialogs().answer(Answer::Yes).answer(Answer::OK);
        w->cmdDel_Click();
    }
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("真的删除查询 '") + name + QStringLiteral("'"), held}));
    EXPECT_TRUE(entry(w->Lvw, name));
    EXPECT_EQ(views(), 1);
}

// A builder that cannot start for a failure other than the program's own errors is told too.
TEST_F(QueryTest, ABuilderThatCannotStartIsTold)
{
    fQuery broken(db(), []() -> std::unique_ptr<clsHZ> { throw std::runtime_error("no query builder here"); });
    dialogs().answer(Answer::OK);
    broken.cmdNew_Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("no query builder here") + kCallDeveloper});
    EXPECT_EQ(broken.P, nullptr);
}

// The logged-in operator, whose rights the main window's commands check.
class LoggedIn {
public:
    LoggedIn(const QString& file, const QString& name)
    {
        Shared::cnn = Db::openLocal(file);
        Shared::sCZYName = name;
    }
    ~LoggedIn()
    {
        Shared::sCZYName.clear();
        Shared::cnn.reset();
    }
};

TEST_F(QueryTest, TheMainWindowsCommands)
{
    w.reset();
    MainFrame main;
    registerDesktopLists(main, [this] { return &db(); });
    setProgramFolder(tvtest::binDir());
    LoggedIn admin(db().location(), kAdminName);
    main.runCommand(QStringLiteral("mnuUserFind"));
    fQuery* q = fQuery::current();
    ASSERT_TRUE(q);
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(q->parentWidget())) << "a child window of the main window";
    EXPECT_TRUE(entry(q->Lvw, QStringLiteral("用户资料")));
    main.runCommand(QStringLiteral("mnuUserFind"));
    EXPECT_EQ(fQuery::current(), q) << "one window";

    main.runCommand(QStringLiteral("mnuToolsFanWei"));
    auto* fan = main.findChild<ffanwei*>();
    ASSERT_TRUE(fan);
    fan->txtStart->setText(QStringLiteral("A0001"));
    fan->txtEnd->setText(QStringLiteral("A0004"));
    fan->cmdCheck_Click();
    EXPECT_EQ(fan->List1->count(), 1); // A0004
    fan->close();

    closeQueryWindows();
    EXPECT_EQ(fQuery::current(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setProgramFolder(QString());
}

// The saved queries read the whole register: they need the right 用户管理, asked before the
// window opens and again when it would be brought back.
TEST_F(QueryTest, SavedQueriesNeedTheRightToManageUsers)
{
    w.reset();
    db().execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"用户管理\", \"系统设置\") VALUES ('张三', 0, 1)"));
    db().execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\", \"用户管理\") VALUES ('李四', 1)"));
    MainFrame main;
    registerDesktopLists(main, [this] { return &db(); });
    setProgramFolder(tvtest::binDir());
    const QString refused = QStringLiteral("对不起，您无'用户管理'权限!请通过管理员为您设置该权限!");
    {
        LoggedIn clerk(db().location(), QStringLiteral("张三"));
        dialogs().answer(Answer::OK);
        main.runCommand(QStringLiteral("mnuUserFind"));
        EXPECT_EQ(dialogs().messages(), QStringList{refused});
        EXPECT_EQ(dialogs().shown().back().icon, Icon::Critical);
        EXPECT_EQ(fQuery::current(), nullptr);
    }
    {
        LoggedIn clerk(db().location(), QStringLiteral("李四"));
        main.runCommand(QStringLiteral("mnuUserFind"));
        ASSERT_TRUE(fQuery::current());
    }
    // Still open when the desk changes hands: the next operator is asked all the same.
    {
        LoggedIn clerk(db().location(), QStringLiteral("张三"));
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        main.runCommand(QStringLiteral("mnuUserFind"));
        EXPECT_EQ(dialogs().messages(), QStringList{refused});
    }
    closeQueryWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setProgramFolder(QString());
}

// A builder opened after another starts as the first did: the table, the fields, the comparison,
// the connector, the value and the condition list all as at its first opening, whatever the one
// before ended with (a query stored, or cancelled).
TEST_F(QueryTest, ANewBuilderStartsAsTheFirstDid)
{
    struct Start {
        QString table, value, title;
        int fields = 0, conditions = 0;
        QList<bool> comparisons, comparisonsEnabled, connector;
        bool connectorShown = false, addEnabled = false, findEnabled = false, sortEnabled = false;
    };
    auto startOf = [](vuzevuz::fFind* f) {
        Start s{f->CboView->currentText(), f->TxtTiaoJianZhi->text(), f->windowTitle(), f->ListFindItem->count(),
                f->LvwFind->topLevelItemCount()};
        for (QRadioButton* r : {f->OptDongYu, f->OptDaYu, f->OptXiaoYu, f->OptLeft, f->OptCenter, f->OptRight}) {
            s.comparisons << r->isChecked();
            s.comparisonsEnabled << r->isEnabled();
        }
        s.connector = {f->OptAnd->isChecked(), f->OptOR->isChecked()};
        s.connectorShown = !f->fraConnector->isHidden();
        s.addEnabled = f->CmdFindAdd->isEnabled();
        s.findEnabled = f->CmdFind->isEnabled();
        s.sortEnabled = f->CmdSorted->isEnabled();
        return s;
    };
    auto same = [](const Start& a, const Start& b) {
        EXPECT_EQ(a.table, b.table);
        EXPECT_EQ(a.value, b.value);
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(a.fields, b.fields);
        EXPECT_EQ(a.conditions, b.conditions);
        EXPECT_EQ(a.comparisons, b.comparisons);
        EXPECT_EQ(a.comparisonsEnabled, b.comparisonsEnabled);
        EXPECT_EQ(a.connector, b.connector);
        EXPECT_EQ(a.connectorShown, b.connectorShown);
        EXPECT_EQ(a.addEnabled, b.addEnabled);
        EXPECT_EQ(a.findEnabled, b.findEnabled);
        EXPECT_EQ(a.sortEnabled, b.sortEnabled);
    };
    w->cmdNew_Click();
    auto* f = qobject_cast<vuzevuz::fFind*>(w->P->frmFind());
    ASSERT_TRUE(f);
    const Start first = startOf(f);
    EXPECT_TRUE(first.comparisons.value(0)); // "=" is chosen at the start

    // Each way a builder ends, after conditions with 中间 and 或 on a text field: a query stored,
    // the builder cancelled, or left open (out of sight behind the main window) when 创建 is
    // pressed again.
    enum End { Stored, Cancelled, LeftOpen };
    const struct {
        const char* what;
        End end;
    } ends[] = {{"stored", Stored}, {"cancelled", Cancelled}, {"left open", LeftOpen}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        f->CboView->setEditText(QStringLiteral("用户资料"));
        const auto items = f->ListFindItem->findItems(QStringLiteral("名称"), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        f->ListFindItem->setCurrentItem(items.first());
        f->ListFindItem_Click();
        f->OptCenter->setChecked(true);
        f->OptOR->click();
        f->TxtTiaoJianZhi->setText(QStringLiteral("张"));
        f->CmdFindAdd_Click();
        f->TxtTiaoJianZhi->setText(QStringLiteral("李"));
        f->CmdFindAdd_Click();
        ASSERT_EQ(f->LvwFind->topLevelItemCount(), 4);
        if (end.end == Stored) {
            setModalHook([](QDialog& d) {
                if (auto* c = qobject_cast<fToList*>(&d))
                    c->CmdOk_Click();
            });
            dialogs().type(QStringLiteral("张李"));
            f->CmdFind_Click();
            setModalHook({});
            ASSERT_FALSE(f->isVisible());
        } else if (end.end == Cancelled) {
            f->CmdCanCel_Click();
            ASSERT_FALSE(f->isVisible());
        }
        const QStringList listed = entries(w->Lvw);

        w->cmdNew_Click();
        EXPECT_EQ(entries(w->Lvw), listed); // a builder left open stores nothing
        f = qobject_cast<vuzevuz::fFind*>(w->P->frmFind());
        ASSERT_TRUE(f);
        same(startOf(f), first);
    }
    f->CmdCanCel_Click();
}

// The library file itself, as the program loads it.
TEST_F(QueryTest, TheLoadedLibraryOpensTheBuilder)
{
    auto* loaded = new fQuery(db(), [] { return createVuzEvuz(tvtest::binDir()); });
    QPointer<fQuery> guard(loaded);
    ASSERT_TRUE(loaded->Form_Load());
    loaded->cmdNew_Click();
    ASSERT_TRUE(loaded->P && loaded->P->frmFind());
    EXPECT_EQ(loaded->P->frmFind()->windowTitle(), QStringLiteral("创建查询报表"));
    loaded->unloadForDataClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
