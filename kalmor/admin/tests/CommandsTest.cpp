#include "AdminFixture.h"

#include "AdminQueries.h"
#include "ListTable.h"
#include "Modal.h"
#include "RecordSet.h"
#include "RegisterAdmin.h"
#include "Routines.h"
#include "Shared.h"
#include "Underneath.h"
#include "fAbout.h"
#include "fMain.h"
#include "fPView.h"
#include "fSplash.h"

#include <QAbstractEventDispatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <QAction>
#include <QTest>
#include <QTreeWidget>

using namespace tv;
using namespace tv::admin;
using namespace tv::kalmor;
using tvtest::dialogs;

namespace {

struct FilterCase {
    SubscriberFilter filter;
    const char* title;
    const char* op; // comparison with the bound date, empty for the status filters
    QDate bound;    // for 13 November 2003
    bool totals;
};

} // namespace

TEST(SubscriberFilters, TitlesAndBoundDates) {
    const QDate today(2003, 11, 13);
    const FilterCase cases[] = {
        {SubscriberFilter::Connected, "未报停用户资料", "", {}, true},
        {SubscriberFilter::Suspended, "报停用户资料", "", {}, true},
        {SubscriberFilter::PaidBeyondYear, "下一年已交费用户", ">", QDate(2003, 12, 31), false},
        {SubscriberFilter::DueAtYearEnd, "下一年未交费用户", "=", QDate(2003, 12, 31), false},
        {SubscriberFilter::InArrears, "欠费用户", "<", today, false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.title);
        const FilterQuery q = subscriberFilter(c.filter, today);
        EXPECT_EQ(q.title, QString::fromUtf8(c.title));
        EXPECT_EQ(q.totalsRow, c.totals);
        if (*c.op) {
            ASSERT_EQ(q.binds.size(), 1);
            EXPECT_EQ(q.binds[0].toDate(), c.bound);
            EXPECT_TRUE(q.sql.contains(QStringLiteral("\"终止日期\" %1 ?)").arg(QLatin1String(c.op)))) << q.sql;
        } else {
            EXPECT_TRUE(q.binds.isEmpty());
        }
        // Read by pages: a whole order keeps every page following on from the one before.
        EXPECT_TRUE(q.sql.endsWith(QStringLiteral(" ORDER BY \"户号\""))) << q.sql;
    }
    EXPECT_EQ(endOfYear(QDate(2004, 2, 29)), QDate(2004, 12, 31));
}

// Stands in for the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class CommandsTest : public admintest::AdminTest {
protected:
    void addSubscriber(const QString& number, const QDate& end, int status) {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"终止日期\", "
                                    "\"接通状态\") VALUES (?, ?, ?, ?)"),
                     {number, QStringLiteral("用户") + number, db().bindDate(end), status});
    }
};

TEST_P(CommandsTest, FiltersFindTheirSubscribersWithBoundDates) {
    const QDate today(2003, 11, 13);
    Clock::setNow(QDateTime(today, QTime(10, 0)));
    addSubscriber(QStringLiteral("A1"), QDate(2004, 3, 31), 1);  // beyond the year
    addSubscriber(QStringLiteral("A2"), QDate(2003, 12, 31), 0); // up to the year end, suspended
    addSubscriber(QStringLiteral("A3"), QDate(2003, 11, 12), 1); // in arrears
    addSubscriber(QStringLiteral("A4"), today, 1);               // paid up to today: not in arrears
    struct {
        SubscriberFilter f;
        QStringList numbers;
    } cases[] = {
        {SubscriberFilter::PaidBeyondYear, {QStringLiteral("A1")}},
        {SubscriberFilter::DueAtYearEnd, {QStringLiteral("A2")}},
        {SubscriberFilter::InArrears, {QStringLiteral("A3")}},
        {SubscriberFilter::Connected, {QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("A4")}},
        {SubscriberFilter::Suspended, {QStringLiteral("A2")}},
    };
    for (const auto& c : cases) {
        const FilterQuery q = subscriberFilter(c.f, today);
        SCOPED_TRACE(q.title.toStdString());
        const ListTable t = ListTable::select(*Shared::cnn, q.sql, q.binds);
        QStringList got;
        for (const auto& row : t.rows)
            got << row[t.indexOf(QStringLiteral("户号"))].toString();
        got.sort();
        EXPECT_EQ(got, c.numbers);
    }

    // Through the command: the viewer shows the list under its title, with the total row.
    showSubscriberFilter(SubscriberFilter::Connected);
    ASSERT_TRUE(fPView::exists());
    fPView& v = fPView::instance();
    EXPECT_EQ(v.title(), QStringLiteral("未报停用户资料"));
    EXPECT_EQ(v.Lvw->topLevelItemCount(), 4); // three subscribers and the total row
}

TEST_P(CommandsTest, StatisticsCountAgainstToday) {
    const QDate today(2003, 11, 13);
    Clock::setNow(QDateTime(today, QTime(10, 0)));
    addSubscriber(QStringLiteral("B1"), today, 1);
    addSubscriber(QStringLiteral("B2"), today.addDays(40), 1);
    addSubscriber(QStringLiteral("B3"), today.addDays(-1), 0);
    dialogs().answer(Answer::OK);
    showSubscriberStatistics();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].icon, Icon::Information);
    EXPECT_EQ(
        dialogs().messages()[0],
        QStringLiteral("登记用户总数共:3户;\n\n其中未交费户数:1户\n已交费用户数:1户\n欠费用户数:1户\n"));
}

TEST_P(CommandsTest, RegisteredWithTheMainWindow) {
    fMain m;
    registerAdminCommands(m);
    for (const char* name : {"mnuCZY", "mnuChangId", "mnuChangeCZY", "mnuSysOption", "mnuLogView", "mnuDelet",
                             "mnuDataIn", "mnuNoStop", "mnuStopCalc", "mnuUserY", "mnuUserW", "mnuUserT",
                             "mnuUserTongJI", "mnuTopic", "mnuHlpSerch", "mnuAbout"})
        EXPECT_TRUE(m.hasCommand(QString::fromLatin1(name))) << name;
    // Without a help document both help commands say so.
    QTemporaryDir folder;
    setProgramFolder(folder.path());
    const QString missing = QStringLiteral("找不到帮助文件“%1”，本系统的帮助无法显示。")
                                .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("Brevan.html"))));
    dialogs().answer(Answer::OK).answer(Answer::OK);
    m.runCommand(QStringLiteral("mnuTopic"));
    m.runCommand(QStringLiteral("mnuHlpSerch"));
    EXPECT_EQ(dialogs().messages(), (QStringList{missing, missing}));
    // With it, the document opens in the browser and nothing is said.
    UrlCatcher browser;
    QFile doc(folder.filePath(QStringLiteral("Brevan.html")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    m.runCommand(QStringLiteral("mnuTopic"));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl::fromLocalFile(doc.fileName())});
    EXPECT_EQ(dialogs().messages().size(), 2);
    setProgramFolder(QString());
    dialogs().clearShown();
    // The about box opens without sound or message; a click on it closes it.
    onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("关于Brevan有线电视收费管理系统-SQLServer版"));
        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(d.isVisible());
    });
    m.runCommand(QStringLiteral("mnuAbout"));
    EXPECT_TRUE(dialogs().shown().empty());
}

// A failure that comes out of the operators window, the change of operator or the settings window
// while it is built or worked reaches the clerk in the error box; the window is not simply gone.
TEST_P(CommandsTest, AFailureOutOfAnAdministrationWindowIsShown) {
    fMain m;
    registerAdminCommands(m);
    const QString held = isLocal() ? QStringLiteral("数据文件正被其他工作站使用，请稍后再试。")
                                   : QStringLiteral("数据正被其他工作站修改，请稍后再试。");
    const struct {
        const char* command;
        const char* window;
    } cases[] = {{"mnuCZY", "fSysUser"}, {"mnuChangeCZY", "sCngCZY"}, {"mnuSysOption", "fSetting"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        dialogs().clearShown();
        QString opened;
        onModal([&](QDialog& d) {
            opened = d.objectName();
            // While the window is open another desk holds the operators, and a read of them fails
            // out of the window.
            tvtest::TableHeld holding(temp().openAnother(), QStringLiteral("SysUser"), *Shared::cnn);
            RecordSet::openTable(*Shared::cnn, QStringLiteral("SysUser"));
        });
        dialogs().answer(Answer::OK);
        m.runCommand(QString::fromLatin1(c.command));
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_EQ(dialogs().messages()[0], held + kCallDeveloper);
        EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
    }
    EXPECT_EQ(Shared::iOpenForms, 0);
}

TV_INSTANTIATE_DB_TEST(CommandsTest);

TEST(AboutBox, TitleShowsTheStartUpPictureWithoutStartingAgain) {
    tvtest::dialogs(); // the scripted seam: no message may appear
    fSplash splash;
    int startUps = 0;
    QObject::connect(&splash, &fSplash::startUp, [&] { ++startUps; });
    splash.Timer1->start();
    fAbout about;
    int shown = 0;
    setModalHook([&](QDialog& d) {
        ++shown;
        d.accept();
    });
    about.Label1_Click();
    setModalHook({});
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(splash.Timer1->isActive());
    // Nothing is left that could start it later: neither the picture nor anything of its own has
    // a timer running.
    QList<QObject*> parts = splash.findChildren<QObject*>();
    parts << &splash;
    for (QObject* part : parts)
        EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(part).isEmpty())
            << part->objectName().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(startUps, 0);
    EXPECT_TRUE(tvtest::dialogs().shown().empty());
}

#include "CommandsTest.moc"
