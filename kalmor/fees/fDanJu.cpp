/*
 * Builds the blank-receipt window and prints its run of numbered forms. The constructor makes the
 * boxes, wires the buttons and proposes a receipt number from the stored counter. The item list
 * and the period box only collect input; nothing is computed until PrintPay reads all the boxes
 * afresh. It then either previews the first form or gathers the whole run and sends it to the
 * printer as one batch.
 */
#include "fDanJu.h"

#include "BatchCharge.h"
#include "BlankReceipt.h"
#include "Clock.h"
#include "DateBox.h"
#include "Dialogs.h"
#include "FeeContext.h"
#include "NumberCounter.h"
#include "Settings.h"
#include "TextNum.h"
#include "WindowFit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::kalmor {

namespace {

// More receipts than this in one run are printed only after the clerk confirms.
constexpr int kLongRun = 500;

QLabel* label(const char* name, const QString& text)
{
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* edit(const char* name)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton* button(const char* name, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Shows year and month only, but the date behind it still has a day, which PrintPay hands on along
// with the month.
QDateEdit* picker(const char* name)
{
    auto* d = new DateBox;
    d->setDate(Clock::today());
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM"));
    return d;
}

QFrame* line(const char* name)
{
    auto* f = new QFrame;
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

fDanJu::fDanJu(QWidget* parent) : QWidget(parent)
{
    ownWindow(this, parent);
    setObjectName(QStringLiteral("fDanJu"));
    setWindowTitle(QStringLiteral("打印空白单据"));
    // Closing destroys the window with all that was typed, so a pointer to it must not be kept
    // past the close.
    setAttribute(Qt::WA_DeleteOnClose);

    Label3 = label("Label3", QStringLiteral("请输入单据信息后按 打印 按扭："));
    txtStart = edit("txtStart");
    txtEnd = edit("txtEnd");
    txtPayNum = edit("txtPayNum");
    txtZhiPiaoYuan = edit("txtZhiPiaoYuan");
    txtBeiZhu = edit("txtBeiZhu");
    cheJiFeiShiDuan = new QCheckBox(QStringLiteral("打印计费时段；"));
    cheJiFeiShiDuan->setObjectName(QStringLiteral("cheJiFeiShiDuan"));
    dtpStart = picker("dtpStart");
    DtpEnd = picker("DtpEnd");
    Lst = new QListWidget;
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->addItem(kMaintenanceItem);
    cmdAdd = button("cmdAdd", QStringLiteral("增加(&A)"));
    cmdRemove = button("cmdRemove", QStringLiteral("移除(&R)"));
    cmdPrevew = button("cmdPrevew", QStringLiteral("预览(&V)"));
    cmdPrint = button("cmdPrint", QStringLiteral("打印(&P)"));
    // Nothing is selected yet; Lst_Click turns the button on.
    cmdRemove->setEnabled(false);
    // The period pickers follow the box from the start: unticked, they are not used.
    dtpStart->setEnabled(false);
    DtpEnd->setEnabled(false);

    // The widgets were made without a parent. Being placed in a layout under root gives them to
    // this window, which shows and deletes them, so a new widget must be added to one of these
    // layouts too.
    auto* root = new QVBoxLayout(this);
    root->addWidget(Label3);
    auto* g = new QGridLayout;
    g->addWidget(label("Label1", QStringLiteral("左上角序号起始:")), 0, 0);
    g->addWidget(txtStart, 0, 1);
    g->addWidget(label("Label2", QStringLiteral("至")), 0, 2);
    g->addWidget(txtEnd, 0, 3);
    g->addWidget(label("Label4", QStringLiteral("单据编号起：")), 1, 0);
    g->addWidget(txtPayNum, 1, 1);
    g->addWidget(label("Label5", QStringLiteral("制票员:")), 1, 2);
    g->addWidget(txtZhiPiaoYuan, 1, 3);
    g->addWidget(label("Label7", QStringLiteral("备注文本:")), 2, 0);
    g->addWidget(txtBeiZhu, 2, 1, 1, 3);
    root->addLayout(g);
    root->addWidget(line("Line1"));
    auto* period = new QHBoxLayout;
    period->addWidget(cheJiFeiShiDuan);
    period->addWidget(label("Label8", QStringLiteral("从:")));
    period->addWidget(dtpStart);
    period->addWidget(label("Label17", QStringLiteral("至:")));
    period->addWidget(DtpEnd);
    period->addStretch(1);
    root->addLayout(period);
    root->addWidget(label("Label6", QStringLiteral("收费项目内容：")));
    auto* items = new QHBoxLayout;
    items->addWidget(Lst, 1);
    auto* itemButtons = new QVBoxLayout;
    itemButtons->addWidget(cmdAdd);
    itemButtons->addWidget(cmdRemove);
    itemButtons->addStretch(1);
    items->addLayout(itemButtons);
    root->addLayout(items);
    root->addWidget(line("Line4"));
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cmdPrevew);
    actions->addWidget(cmdPrint);
    root->addLayout(actions);

    // The clicked signal comes from the user's click, not from setChecked. Code that ticks the box
    // itself must also call cheJiFeiShiDuan_Click, or the pickers keep their old state.
    connect(cheJiFeiShiDuan, &QCheckBox::clicked, this, &fDanJu::cheJiFeiShiDuan_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &fDanJu::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &fDanJu::cmdRemove_Click);
    connect(Lst, &QListWidget::itemClicked, this, &fDanJu::Lst_Click);
    connect(cmdPrevew, &QPushButton::clicked, this, [this] { PrintPay(true); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintPay(false); });

    // Only read: the payment window's counter stays as it is. A setting that is no plain number
    // is named to the clerk and the box left for him to fill, rather than a wrapped number shown.
    try {
        txtPayNum->setText(QString::number(
            readCounter(kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"), QStringLiteral("1"))));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void fDanJu::cheJiFeiShiDuan_Click()
{
    bool on = cheJiFeiShiDuan->isChecked();
    dtpStart->setEnabled(on);
    DtpEnd->setEnabled(on);
}

void fDanJu::cmdAdd_Click()
{
    std::optional<QString> a = inputBox(QStringLiteral("请输入要增加的打印项目内容："));
    // A cancelled question and an empty answer both leave the list as it was. The same text may be
    // added twice, as duplicates are not looked for.
    if (a && !a->isEmpty())
        Lst->addItem(*a);
}

void fDanJu::Lst_Click()
{
    QListWidgetItem* it = Lst->currentItem();
    cmdRemove->setEnabled(it && it->isSelected());
}

void fDanJu::cmdRemove_Click()
{
    QListWidgetItem* it = Lst->currentItem();
    // takeItem only detaches the item and leaves its ownership to the caller, hence the delete.
    if (it && it->isSelected())
        delete Lst->takeItem(Lst->row(it));
    // The list may make a neighbour current after the removal, so the button goes off until the
    // clerk clicks an item again; a second press cannot remove one he did not choose.
    cmdRemove->setEnabled(false);
}

void fDanJu::PrintPay(bool bShowSetup)
{
    // The preview needs the printing right as well, so this comes before either path touches the
    // boxes.
    if (!checkRight(QStringLiteral("打印权限")))
        return;
    try {
        // A preview overwrites the end box with the start, so the clerk must enter the end again
        // before printing a longer run.
        if (bShowSetup)
            txtEnd->setText(txtStart->text());
        const int first = roundHalfEven(val(txtStart->text()));
        const int last = roundHalfEven(val(txtEnd->text()));
        // A slip of the keyboard (an end of 5000 for 500) would print a stack of forms: a long
        // run is confirmed once before the first one goes out.
        const qint64 count = qint64(last) - first + 1;
        // From 1 to 500 the count is 500 and no question comes; from 1 to 501 it does. The count
        // is taken in 64 bits because the difference of two int values can exceed the int range.
        if (!bShowSetup && count > kLongRun
            && msgBox(QStringLiteral("将要打印%1张空白单据,确定打印吗?").arg(count), Buttons::YesNo, Icon::Question,
                      QString(), 2)
                   != Answer::Yes)
            return;
        // Filled once for the whole run: the forms share these values, and only the sequence
        // number passed beside them changes from page to page.
        BlankReceiptInput in;
        in.today = Clock::today();
        in.base = val(txtPayNum->text());
        in.remark = txtBeiZhu->text();
        in.issuer = txtZhiPiaoYuan->text();
        for (int i = 0; i < Lst->count(); ++i)
            in.items << Lst->item(i)->text();
        in.printPeriod = cheJiFeiShiDuan->isChecked();
        in.start = dtpStart->date();
        in.end = DtpEnd->date();
        if (bShowSetup) {
            printReceipt(blankReceiptValues(in, first), true);
            return;
        }
        // One document, a page each: printed to a file, the run is one PDF after one question
        // for its name.
        QList<QVariantList> jobs;
        // From 3 to 5 gives three pages, while an end below the start gives none. The condition
        // alone could not end a run up to the largest int, since ++i would overflow first. All
        // pages are built before the first is sent, so a failure while building them prints
        // nothing.
        for (int i = first; i <= last; ++i) {
            jobs << blankReceiptValues(in, i);
            if (i == last)
                break; // the last whole number: no step past it
        }
        // An empty run ends here without opening the printer.
        if (!jobs.isEmpty())
            printReceiptBatch(jobs);
    } catch (const std::exception& e) {
        // Errors stop here because PrintPay runs from a button's signal, and an exception must not
        // pass through Qt's event loop.
        showError(e);
    }
}

} // namespace tv::kalmor
