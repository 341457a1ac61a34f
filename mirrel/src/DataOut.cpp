/*
 * Shows the modeless export window and carries out the export chosen in it. The constructor builds
 * the widgets and fills the format list; a click on the output button leads to DoBuildData, which
 * asks for a path, passes outState(), the selected row and the check box to exportTable and
 * reports the outcome in a message box. The data is not kept in the window but read from
 * outState() at each click, so an open window works on whatever is there at that moment.
 */
#include "DataOut.h"

#include "AppError.h"
#include "Dialogs.h"
#include "Exporter.h"
#include "FiledLst.h"
#include "Formats.h"
#include "OutState.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::mirrel {

namespace {
QPointer<DataOut>& theWindow()
{
    // The QPointer turns null by itself when the closed dialog is deleted, so the next
    // showInstance builds a fresh window instead of using a dead pointer.
    static QPointer<DataOut> w;
    return w;
}
} // namespace

DataOut* DataOut::instance() { return theWindow().data(); }

DataOut* DataOut::showInstance()
{
    // Owned by the main window, which then never hides it.
    if (!theWindow())
        theWindow() = new DataOut(QtDialogs::parentWidget());
    DataOut* w = theWindow().data();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

DataOut::DataOut(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataOut"));
    setWindowTitle(QStringLiteral("数据资料输出到文件"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose); // closing forgets the format choice and the check box

    Frame1 = new QGroupBox(QStringLiteral("输出选项"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    CmdFiled = new QPushButton(QStringLiteral("字段名与数据类型..."), Frame1);
    CmdFiled->setObjectName(QStringLiteral("CmdFiled"));
    CmdFiled->setAutoDefault(false);
    Cek = new QCheckBox(QStringLiteral("不输入列表数据。"), Frame1);
    Cek->setObjectName(QStringLiteral("Cek"));
    Lst = new QListWidget(Frame1);
    Lst->setObjectName(QStringLiteral("Lst"));
    CmdCanCel = new QPushButton(QStringLiteral("取消 &C"), this);
    CmdCanCel->setObjectName(QStringLiteral("CmdCanCel"));
    CmdCanCel->setAutoDefault(false);
    CmdOut = new QPushButton(QStringLiteral("输出 &O"), this);
    CmdOut->setObjectName(QStringLiteral("CmdOut"));
    CmdOut->setDefault(true);
    CmdOut->setAutoDefault(true);
    Label1 = new QLabel(QStringLiteral("    提示:输出选项适用于高级用户。建议您直接点击输出,保存为文本文件或Excel文件。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    auto* frameLayout = new QVBoxLayout(Frame1);
    auto* frameTop = new QHBoxLayout;
    frameTop->addWidget(CmdFiled);
    frameTop->addWidget(Cek);
    frameTop->addStretch();
    frameLayout->addLayout(frameTop);
    frameLayout->addWidget(Lst);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOut);
    buttons->addWidget(CmdCanCel);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addWidget(Frame1, 1);
    top->addLayout(buttons);
    resize(420, 380);

    connect(Lst, &QListWidget::currentRowChanged, this, [this](int row) { CmdOut->setEnabled(row >= 0); });
    connect(CmdOut, &QPushButton::clicked, this, &DataOut::CmdOut_Click);
    connect(CmdFiled, &QPushButton::clicked, this, &DataOut::CmdFiled_Click);
    connect(CmdCanCel, &QPushButton::clicked, this, &DataOut::CmdCanCel_Click);

    // Runs after the connections and once CmdOut exists, because selecting the first row fires the
    // handler that enables the button.
    LstAddItem();
}

void DataOut::LstAddItem()
{
    // The row number doubles as the index of the format for setDlgFilter and exportTable, so the
    // items must stay in the order of formats(); sorting the list would export in the wrong
    // format.
    for (const Format& f : formats())
        Lst->addItem(f.entry);
    Lst->setCurrentRow(0);
}

// The mirrel:: prefix picks the free function; without it the name would resolve to this member,
// which takes no argument.
QString DataOut::setDlgFilter() const { return mirrel::setDlgFilter(Lst->currentRow()); }

QString DataOut::DoBuildData(QString& errSuffix)
{
    // Filled in through the reference, so the caller's own variable holds the handed-over suffix
    // afterwards.
    if (errSuffix.isEmpty())
        errSuffix = outState().OutErrSuffix;
    OutState& st = outState();

    // Choosing the file: cancelling (or any failure here) ends quietly.
    if (!st.OutSavePath.endsWith(u'/'))
        st.OutSavePath += u'/';
    if (st.OutFileName.isEmpty())
        st.OutFileName = QStringLiteral("未命名");
    // The dialog asks nothing about a file that exists: the export refuses to write over one
    // ("表已存在!"), so a replacement agreed to in the dialog would only be refused after it.
    const QString chosen = Dialogs::instance().saveFileNoReplaceQuestion(
        QStringLiteral("另存为"), st.OutSavePath + st.OutFileName, qtFilter(setDlgFilter()));
    if (chosen.isEmpty())
        return QString();
    const QFileInfo fi(chosen);
    // Keeps the folder with its trailing slash for the next export: "/data/list.dbf" has 14
    // characters, less 8 for the name leaves "/data/". This happens before writing, so the folder
    // is remembered even when the export fails.
    st.OutSavePath = chosen.left(chosen.size() - fi.fileName().size());

    // Writing: every failure is shown.
    try {
        const QString written = exportTable(st, Lst->currentRow(), chosen, Cek->isChecked());
        msgBox(QStringLiteral("输出数据成功!"), Buttons::OK, Icon::Information, libraryTitle());
        return written;
    } catch (const AppError& e) {
        msgBox(failureText(e) + errSuffix, Buttons::OK, Icon::Critical, libraryTitle());
    } catch (const std::exception& e) {
        msgBox(QString::fromStdString(e.what()) + errSuffix, Buttons::OK, Icon::Critical, libraryTitle());
    }
    return QString();
}

void DataOut::CmdOut_Click()
{
    QString suffix;
    DoBuildData(suffix);
}

void DataOut::CmdFiled_Click()
{
    // exec() blocks until the editor is closed, so it can live on the stack; its list is filled
    // anew from the current column names each time.
    FiledLst editor(this);
    for (const QString& n : outState().OutColNames)
        editor.Lst->addItem(n);
    editor.exec();
}

void DataOut::CmdCanCel_Click() { close(); }

} // namespace tv::mirrel
