/*
 * Tests the way a table leaves the program: names and cells go in through an object from
 * createMirrel, rest in the shared outState(), and are written to a file when the DataOut window's
 * output button is clicked. The FiledLst editor changes names, types and lengths in that same
 * state between the two steps. The window and the state outlive the object that filled them, so
 * the fixtures delete the window after a test. Message boxes and the save dialog are scripted
 * through dialogs(), and their answers must be queued before the click or call that asks for them.
 * The free functions for keys, values and names are tested without a window.
 */
#include "TestSupport.h"

#include "AppError.h"
#include "DataOut.h"
#include "Encoding.h"
#include "Exporter.h"
#include "FiledLst.h"
#include "Formats.h"
#include "MirrelApi.h"
#include "Money.h"
#include "OutState.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QTreeWidget>

using namespace tv::mirrel;
using tvtest::dialogs;

namespace {

// Handed over with setStrErrmsg and expected at the end of error messages only; the success
// message comes without it.
const QString kSuffix = QStringLiteral("如有问题，请与程序开发商联系!");

// The index doubles as the row in the window's format list. An unknown entry gives -1, and
// selecting that row would clear the selection and disable the output button.
int formatIndex(const QString& entry)
{
    for (int i = 0; i < formats().size(); ++i)
        if (formats().at(i).entry == entry)
            return i;
    return -1;
}

class MirrelTest : public tvtest::DialogTest {
protected:
    // The window does not belong to the object that opened it, so a test would otherwise pass its
    // window and choices on to the next one. instance() is null where the test closed the window
    // or none was opened.
    void TearDown() override
    {
        if (DataOut* w = DataOut::instance())
            delete w;
        tvtest::DialogTest::TearDown();
    }

    std::unique_ptr<tv::MirrelApi> create() { return tv::createMirrel(tvtest::binDir()); }

    // A list of three columns; the second row never had its last cell set.
    void fillList(QTreeWidget& t)
    {
        t.setHeaderLabels({QStringLiteral("户号"), QStringLiteral("姓名"), QStringLiteral("备注")});
        new QTreeWidgetItem(&t, QStringList{QStringLiteral("00001"), QStringLiteral("张三"), QStringLiteral("欠费")});
        // Two strings for three columns: the copy has to supply an empty sixth cell, or the cells
        // of later rows would shift by one column.
        new QTreeWidgetItem(&t, QStringList{QStringLiteral("00002"), QStringLiteral("李四")});
    }

    // The test framework builds a new fixture for each test, so files from one test are not met by
    // another; the folder is removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(MirrelTest, MissingLibraryIsAnErrorForTheCaller)
{
    // The temporary folder is empty, so there is no library to load from it. The failure has to
    // arrive as an AppError, not as a null pointer.
    EXPECT_THROW(tv::createMirrel(dir.path()), tv::AppError);
}

TEST_F(MirrelTest, ListWithoutColumnHeadersIsRefused)
{
    auto m = create();
    QTreeWidget t;
    // A QTreeWidget starts with one column, so the count must be set to zero to get a list without
    // headers.
    t.setColumnCount(0);
    m->setLvw(&t);
    dialogs().answer(tv::Answer::OK);
    EXPECT_FALSE(m->DataOutWhithListView(1, dir.path(), QStringLiteral("x")));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("无内容字段(无列名)")});
    EXPECT_EQ(dialogs().shown().back().icon, tv::Icon::Critical);
    // The refusal comes before a window is made, so none is left behind by the failed call.
    EXPECT_EQ(DataOut::instance(), nullptr);
}

TEST_F(MirrelTest, ListIsCopiedAndSurvivesTheCallerAndAFurtherCallResetsTheFields)
{
    {
        // The inner block destroys the list and the object before the checks. Had the call kept
        // the pointer given to setLvw, the state below would depend on a dead widget.
        auto m = create();
        QTreeWidget t;
        fillList(t);
        m->setLvw(&t);
        m->setStrErrmsg(kSuffix);
        EXPECT_TRUE(m->DataOutWhithListView(1, QStringLiteral("/prog"), QStringLiteral("用户列表")));
    } // list and object gone
    // A reference to the shared state, not a copy: the checks after the second call see the new
    // values through it.
    const OutState& st = outState();
    EXPECT_EQ(st.OutColNames, (QStringList{"户号", "姓名", "备注"}));
    // Cells lie row by row, so row r, column c is at r * 3 + c. The cell never set is row 1,
    // column 2, at index 5, and reads as an empty string.
    EXPECT_EQ(st.OutCells, (QStringList{"00001", "张三", "欠费", "00002", "李四", ""}));
    EXPECT_EQ(st.OutFieldTypes, QVector<qint16>(3, FieldType::Text));
    EXPECT_EQ(st.OutFieldSizes, QVector<qint16>(3, 100));
    EXPECT_EQ(st.OutSavePath, QStringLiteral("/prog"));
    EXPECT_EQ(st.OutFileName, QStringLiteral("用户列表"));
    EXPECT_EQ(st.OutErrSuffix, kSuffix);
    ASSERT_NE(DataOut::instance(), nullptr);
    DataOut* w = DataOut::instance();
    EXPECT_TRUE(w->isVisible());
    // Row 3 and the ticked box differ from a new window's row 0 and clear box, so a window rebuilt
    // by the second call would show.
    w->Lst->setCurrentRow(3);
    w->Cek->setChecked(true);

    // Index 1 exists in both the old table of three fields and the new one of two, so a type or
    // size carried over would be caught below.
    outState().OutFieldTypes[1] = FieldType::Integer;
    outState().OutFieldSizes[1] = 20;
    auto m = create();
    EXPECT_TRUE(m->Mirrel(QStringLiteral("1"), {"甲", "乙"}, {"1", "2"}, QStringLiteral("/b"), QString()));
    EXPECT_EQ(DataOut::instance(), w); // the same window, its choices kept
    EXPECT_EQ(w->Lst->currentRow(), 3);
    EXPECT_TRUE(w->Cek->isChecked());
    EXPECT_EQ(st.OutFieldTypes, QVector<qint16>(2, FieldType::Text));
    EXPECT_EQ(st.OutFieldSizes, QVector<qint16>(2, 100));
    EXPECT_EQ(st.OutErrSuffix, QString()); // never set on this object
}

TEST_F(MirrelTest, OutputWindowControls)
{
    auto m = create();
    EXPECT_TRUE(m->Mirrel("1", {"a"}, {}, dir.path(), "x"));
    DataOut* w = DataOut::instance();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("数据资料输出到文件"));
    EXPECT_EQ(w->Frame1->title(), QStringLiteral("输出选项"));
    EXPECT_EQ(w->CmdFiled->text(), QStringLiteral("字段名与数据类型..."));
    EXPECT_EQ(w->Cek->text(), QStringLiteral("不输入列表数据。"));
    EXPECT_FALSE(w->Cek->isChecked());
    EXPECT_EQ(w->CmdOut->text(), QStringLiteral("输出 &O"));
    EXPECT_TRUE(w->CmdOut->isDefault());
    EXPECT_EQ(w->CmdCanCel->text(), QStringLiteral("取消 &C"));
    EXPECT_EQ(w->Lst->currentRow(), 0);
    EXPECT_EQ(w->Lst->item(0)->text(), QStringLiteral("Text;"));
    EXPECT_TRUE(w->Lst->findItems(QStringLiteral("Access"), Qt::MatchExactly).isEmpty());
    // The filter is a run of label and pattern pairs split by bars, the chosen format first. With
    // index -1 the first part is empty, but the pair for all files stays.
    EXPECT_EQ(w->setDlgFilter(), QStringLiteral("文本文件 *.txt|*.txt|所有文件 *.* |*.*"));
    EXPECT_EQ(setDlgFilter(-1), QStringLiteral("|所有文件 *.* |*.*"));
    // Each pair becomes "label (pattern)" and the pairs are joined by ";;". The pattern *.* turns
    // into *, which also matches names without a dot.
    EXPECT_EQ(qtFilter(w->setDlgFilter()), QStringLiteral("文本文件 *.txt (*.txt);;所有文件 *.* (*)"));
    w->Lst->setCurrentRow(-1);
    EXPECT_FALSE(w->CmdOut->isEnabled());
    w->Lst->setCurrentRow(2);
    EXPECT_TRUE(w->CmdOut->isEnabled());
    QTest::keyClick(w, Qt::Key_Escape);
    // The window goes by deferred deletion, which waits for the event loop. The test runs no loop
    // here, so it delivers the event itself before looking for the instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DataOut::instance(), nullptr);
}

// An accepted key comes back unchanged and a refused one as 0. Backspace (8) is not among the
// allowed characters; it passes only when the third argument is true.
TEST(MirrelFilterKey, DigitsAndBackspaceOnly)
{
    const QString allowed = QStringLiteral("01234567890");
    struct Case { int key; int expected; };
    for (Case c : {Case{'5', '5'}, Case{'0', '0'}, Case{8, 8}, Case{'a', 0}, Case{'.', 0}, Case{' ', 0}})
        EXPECT_EQ(FilterKey(c.key, allowed, true), c.expected) << c.key;
    EXPECT_EQ(FilterKey(8, allowed, false), 0);
    EXPECT_EQ(FilterKey('b', QStringLiteral("ABC"), false), 'b'); // compared without case
}

TEST(MirrelSetVal, ConvertsByFieldType)
{
    // Long, Double and Currency read the leading number and drop the rest, and an empty text gives
    // zero for Long and Currency. Integer is stricter: "12abc" and "" are errors, as the table
    // below shows.
    EXPECT_EQ(SetVal(FieldType::Long, "12元").toInt(), 12);
    EXPECT_EQ(SetVal(FieldType::Long, "").toInt(), 0);
    EXPECT_EQ(SetVal(FieldType::Double, "12abc").toDouble(), 12.0);
    // Money counts ten-thousandths: 12.345 is 123450 units.
    EXPECT_EQ(SetVal(FieldType::Currency, "12.345元").value<tv::Money>(), tv::Money::fromUnits(123450));
    EXPECT_EQ(SetVal(FieldType::Currency, "").value<tv::Money>(), tv::Money());
    EXPECT_EQ(SetVal(FieldType::Integer, " 2.5 ").toInt(), 2); // halves to even
    EXPECT_EQ(SetVal(FieldType::Integer, "3.5").toInt(), 4);
    EXPECT_EQ(SetVal(FieldType::Date, "2003-05-01").toDateTime(), QDateTime(QDate(2003, 5, 1), QTime(0, 0)));
    EXPECT_EQ(SetVal(FieldType::Date, "2003/5/1 13:05:09").toDateTime(),
              QDateTime(QDate(2003, 5, 1), QTime(13, 5, 9)));
    EXPECT_EQ(SetVal(FieldType::Date, "2003年5月1日").toDateTime().date(), QDate(2003, 5, 1));
    EXPECT_EQ(SetVal(FieldType::YesNo, "是").toBool(), true);
    EXPECT_EQ(SetVal(FieldType::Text, " a ").toString(), QStringLiteral(" a "));

    struct Bad { qint16 type; const char* text; int number; };
    // 40000 is a proper number but above 32767, the top of a 16-bit integer, so it fails with
    // another number than text that is no number at all. 30 February has the form of a date but is
    // no day, and is refused like an empty text.
    for (Bad b : {Bad{FieldType::Integer, "", 13}, Bad{FieldType::Integer, "12abc", 13},
                  Bad{FieldType::Integer, "40000", 6}, Bad{FieldType::Date, "", 13},
                  Bad{FieldType::Date, "2003-02-30", 13}, Bad{FieldType::YesNo, "maybe", 3421}}) {
        try {
            SetVal(b.type, QString::fromUtf8(b.text));
            ADD_FAILURE() << b.text << " converted";
        } catch (const tv::AppError& e) {
            EXPECT_EQ(e.number(), b.number) << b.text;
        }
    }
}

TEST(MirrelNames, ShortenedWithoutClashing)
{
    // The limit is 10 bytes, and a Chinese character takes two in GBK. The first name is cut to
    // five characters; the second would be cut to the same five, so it keeps four (8 bytes) and
    // adds "~1". The fourth fits as it is, but that name is now taken, so it gets "~2". Earlier
    // names win.
    const QStringList in{"维护费起止日期一", "维护费起止日期二", "户号", "维护费起~1", "abcdefghijkl", "ABCDEFGHIJKM"};
    const QStringList out = fitNames(in, 10, gbkBytes);
    EXPECT_EQ(out.at(0), QStringLiteral("维护费起止"));
    EXPECT_EQ(out.at(1), QStringLiteral("维护费起~1"));
    EXPECT_EQ(out.at(2), QStringLiteral("户号"));
    EXPECT_EQ(out.at(3), QStringLiteral("维护费起~2")); // its own name was taken by the shortened one
    EXPECT_EQ(out.at(4), QStringLiteral("abcdefghij"));
    EXPECT_EQ(out.at(5), QStringLiteral("ABCDEFGH~1")); // names compare without case
    for (const QString& s : out)
        EXPECT_LE(gbkBytes(s), 10);
}

class MirrelExportTest : public MirrelTest {
protected:
    // The object is gone when this returns; the window and the state stay for the test. Two names
    // and four cells make two rows.
    void SetUp() override
    {
        MirrelTest::SetUp();
        auto m = create();
        m->setStrErrmsg(kSuffix);
        ASSERT_TRUE(m->Mirrel("1", {"户号", "姓名"}, {"00001", "张三", "00002", "李四"}, dir.path(), "用户"));
        w = DataOut::instance();
    }
    // Points to the shared window, which TearDown deletes. It stays null if SetUp fails, but then
    // the test body is not run.
    DataOut* w = nullptr;
};

TEST_F(MirrelExportTest, CancellingTheSaveDialogWritesNothingAndSaysNothing)
{
    outState().OutSavePath = dir.path(); // no trailing separator
    outState().OutFileName.clear();
    // An empty file name stands for a cancelled save dialog. The separator and the default name
    // checked below are filled in all the same, and stay in the state after the cancel.
    dialogs().file(QString());
    w->CmdOut->click();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(outState().OutSavePath, dir.path() + "/");
    EXPECT_EQ(outState().OutFileName, QStringLiteral("未命名"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(MirrelExportTest, ExportsRemembersTheFolderAndRefusesAnExistingTable)
{
    QDir(dir.path()).mkdir("sub");
    // Given without an extension: the export adds ".txt" for the chosen format.
    const QString target = dir.filePath("sub/名单");
    dialogs().file(target);
    dialogs().answer(tv::Answer::OK);
    w->CmdOut->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("输出数据成功!")});
    EXPECT_EQ(dialogs().shown().back().icon, tv::Icon::Information);
    EXPECT_EQ(dialogs().shown().back().title, QStringLiteral("数据导出"));
    QFile f(target + ".txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("\"户号\",\"姓名\"\r\n\"00001\",\"张三\"\r\n"
                                                                      "\"00002\",\"李四\"\r\n").toUtf8());
    // Only the folder is taken over from the chosen path. The name offered stays the one the
    // caller gave, not the one the clerk typed.
    EXPECT_EQ(outState().OutSavePath, dir.filePath("sub") + "/");
    EXPECT_EQ(outState().OutFileName, QStringLiteral("用户"));

    dialogs().clearShown();
    dialogs().file(target + ".txt");
    dialogs().answer(tv::Answer::OK);
    w->CmdOut->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("表已存在!") + kSuffix});
    EXPECT_EQ(dialogs().shown().back().icon, tv::Icon::Critical);
    // One answer only: the save dialog asked nothing about the file that exists, the export's
    // refusal is all the clerk is told, and the file stays as it was.
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(dialogs().shown()[0].kind, tv::ScriptedDialogs::Kind::SaveFile);
    EXPECT_FALSE(dialogs().shown()[0].asksToReplace);
    // An open QFile cannot be opened again, so it is closed first; reopening also reads from the
    // start.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith(QStringLiteral("\"00002\",\"李四\"\r\n").toUtf8()));
}

TEST_F(MirrelExportTest, FailuresShowTheirTextAndKeepTheEmptyTable)
{
    struct Case { qint16 type; qint16 size; QString cell; QString text; };
    // The cell goes into the second column of the first row, so the export fails before a row is
    // complete. For the size case, three characters are 6 GBK bytes against a limit of 4.
    const QList<Case> cases{
        {FieldType::Text, 4, "张三丰", QStringLiteral("字段太小而不能接受试图添加的数据量。请试着插入或粘贴较少的数据,或改变字段长度。")},
        {FieldType::Integer, 100, "", QStringLiteral("类型不匹配")},
        {FieldType::YesNo, 100, "或许", QStringLiteral("数据类型转换错误,请设置正确的数据类型!")},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        outState().OutFieldTypes[1] = c.type;
        outState().OutFieldSizes[1] = c.size;
        outState().OutCells[1] = c.cell;
        w->Lst->setCurrentRow(formatIndex("dBASE IV;")); // sizes count GBK bytes here
        // A new name for each case, since the table left by the one before would be refused as
        // existing.
        const QString target = dir.filePath(QStringLiteral("t%1.dbf").arg(k++));
        dialogs().clearShown();
        dialogs().file(target);
        dialogs().answer(tv::Answer::OK);
        w->CmdOut->click();
        EXPECT_EQ(dialogs().messages(), QStringList{c.text + kSuffix});
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(8);
        // Bytes 4 to 7 of a dBASE header hold the record count, lowest byte first. The file exists
        // with its header although the export failed.
        EXPECT_EQ(head.at(4), 0); // no rows
    }
}

TEST_F(MirrelExportTest, NoRowsWhenChecked)
{
    // Ticking the box leaves out the rows but not the line of column names, so the file is still a
    // table.
    w->Cek->setChecked(true);
    dialogs().file(dir.filePath("空.txt"));
    dialogs().answer(tv::Answer::OK);
    w->CmdOut->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("输出数据成功!")});
    QFile f(dir.filePath("空.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("\"户号\",\"姓名\"\r\n").toUtf8());
}

class FiledLstTest : public MirrelTest {
protected:
    void SetUp() override
    {
        // The state is filled directly, without an output window. The list gets the names in the
        // order of OutColNames, so row i of the editor stands for field i of the state.
        MirrelTest::SetUp();
        outState().reset({"户号", "姓名", "地址"}, {}, dir.path(), "x", QString());
        ed = std::make_unique<FiledLst>();
        for (const QString& n : outState().OutColNames)
            ed->Lst->addItem(n);
    }
    std::unique_ptr<FiledLst> ed;
};

TEST_F(FiledLstTest, OpensWithTextTypeChosenAndNothingSelected)
{
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("编辑字段名称"));
    ed->show();
    ed->activateWindow();
    // Showing and activating the editor raise events that could select a row through the focus;
    // they are handled first so that the check on row -1 means something.
    QApplication::processEvents();
    EXPECT_EQ(ed->Lst->currentRow(), -1);
    EXPECT_TRUE(ed->txtField->text().isEmpty());
    EXPECT_TRUE(ed->Opt[0]->isChecked());
    EXPECT_EQ(ed->TxtLong->text(), QStringLiteral("50"));
    // The tips start with two spaces, and the label shows the first one without its leading space
    // until a type is clicked; after that it shows the tip whole.
    EXPECT_EQ(ed->LblTip->text(), FiledLst::tipOf(0).mid(1));
    EXPECT_TRUE(ed->CmdOK->isDefault());
    const QStringList captions{"文本型", "整数型", "长整型", "单精度型", "双精度型", "货贝型", "是否型", "日期时间型"};
    // The buttons are not in the order of the type codes, so the position must go through typeOf:
    // button 1 is code 3, button 6 is code 1.
    const QVector<qint16> codes{10, 3, 4, 6, 7, 5, 1, 8};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ed->Opt[i]->text(), captions.at(i));
        EXPECT_EQ(FiledLst::typeOf(i), codes.at(i));
        EXPECT_TRUE(FiledLst::tipOf(i).startsWith("  ")) << i;
    }
}

TEST_F(FiledLstTest, ChoosingATypeWithoutSelectionTakesTheFirstEntry)
{
    // Selecting an entry loads its stored type, here Text. The clicked type has to outlast that
    // loading, so both the state and the button are checked.
    ed->Opt[1]->click();
    EXPECT_EQ(ed->Lst->currentRow(), 0);
    EXPECT_EQ(outState().OutFieldTypes[0], FieldType::Integer);
    EXPECT_TRUE(ed->Opt[1]->isChecked());
    EXPECT_EQ(ed->LblTip->text(), FiledLst::tipOf(1));
    EXPECT_EQ(ed->txtField->text(), QStringLiteral("户号"));
}

TEST_F(FiledLstTest, TextLengthRule)
{
    ed->Lst->setCurrentRow(1);
    ed->TxtLong->setText("5");
    EXPECT_EQ(outState().OutFieldSizes[1], 5); // typed: kept
    ed->Opt[2]->click();
    EXPECT_EQ(outState().OutFieldSizes[1], 5);
    // Going back to Text raises a very short length: 5 becomes 50, while 9 further down is kept.
    // Typing a length or choosing another type does not raise it.
    ed->Opt[0]->click();
    EXPECT_EQ(outState().OutFieldSizes[1], 50); // text chosen again: raised
    EXPECT_EQ(ed->TxtLong->text(), QStringLiteral("50"));
    ed->TxtLong->setText("9");
    ed->Opt[3]->click();
    ed->Opt[0]->click();
    EXPECT_EQ(outState().OutFieldSizes[1], 9);
    ed->TxtLong->setText("0");
    EXPECT_EQ(outState().OutFieldSizes[1], 0);
    // Sizes are stored as 16-bit integers, so a larger number is held at 32767 instead of wrapping
    // round.
    ed->TxtLong->setText("99999");
    EXPECT_EQ(outState().OutFieldSizes[1], 32767);
}

TEST_F(FiledLstTest, LengthBoxTakesDigitsOnly)
{
    ed->show();
    ed->Lst->setCurrentRow(2);
    ed->TxtLong->clear();
    ed->TxtLong->setFocus();
    // The letter and the point are dropped one key at a time, leaving "25". Backspace still works,
    // and the shortened length reaches the state at once.
    QTest::keyClicks(ed->TxtLong, "2a.5");
    EXPECT_EQ(ed->TxtLong->text(), QStringLiteral("25"));
    QTest::keyClick(ed->TxtLong, Qt::Key_Backspace);
    EXPECT_EQ(outState().OutFieldSizes[2], 2);
}

TEST_F(FiledLstTest, NamesOnlyWithOkButTypesAtOnce)
{
    // A typed name changes only the list entry until OK copies it to OutColNames. A type goes
    // straight to the state, so Cancel drops the name but leaves field 1 a Date.
    ed->Lst->setCurrentRow(1);
    ed->txtField->setText(QStringLiteral("用户姓名"));
    EXPECT_EQ(ed->Lst->item(1)->text(), QStringLiteral("用户姓名"));
    ed->Opt[7]->click();
    ed->CmdCanCel->click();
    EXPECT_EQ(outState().OutColNames.at(1), QStringLiteral("姓名"));
    EXPECT_EQ(outState().OutFieldTypes[1], FieldType::Date);

    ed->Lst->setCurrentRow(1);
    ed->txtField->setText(QStringLiteral("用户姓名"));
    ed->CmdOK->click();
    EXPECT_EQ(outState().OutColNames, (QStringList{"户号", "用户姓名", "地址"}));
}

TEST_F(FiledLstTest, AnEmptyNameCannotBeLeftBehind)
{
    ed->show();
    ed->Lst->setCurrentRow(0);
    // With an empty name OK leaves the editor open, and a move to row 2 is turned back to row 0.
    // Only a new name lets the editor finish.
    ed->txtField->clear();
    ed->CmdOK->click();
    EXPECT_TRUE(ed->isVisible());
    ed->Lst->setCurrentRow(2);
    EXPECT_EQ(ed->Lst->currentRow(), 0);
    ed->txtField->setText("编号");
    ed->CmdOK->click();
    EXPECT_EQ(outState().OutColNames.at(0), QStringLiteral("编号"));
}

TEST_F(FiledLstTest, SelectingAnEntryShowsItsTypeAndLength)
{
    // Set before the row is selected, because selecting is what loads type and length into the
    // controls.
    outState().OutFieldTypes[2] = FieldType::Currency;
    outState().OutFieldSizes[2] = 8;
    ed->Lst->setCurrentRow(2);
    EXPECT_TRUE(ed->Opt[5]->isChecked());
    EXPECT_EQ(ed->TxtLong->text(), QStringLiteral("8"));
    EXPECT_EQ(ed->txtField->text(), QStringLiteral("地址"));
}

TEST_F(MirrelExportTest, FieldEditorOpensOnTheHandedNames)
{
    // The editor is modal: close it as soon as it shows.
    QTimer::singleShot(0, [] {
        // Runs in the editor's own event loop, while the click below has not yet returned.
        auto* ed = qobject_cast<FiledLst*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->Lst->count(), 2);
        EXPECT_EQ(ed->Lst->item(1)->text(), QStringLiteral("姓名"));
        ed->CmdCanCel->click();
    });
    // Blocks until the editor closes, so the timer has to be set before it.
    w->CmdFiled->click();
}

} // namespace
