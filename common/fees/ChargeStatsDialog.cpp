/*
 * Lets the clerk pick a period and an operator, then either lists the period's charges or totals
 * them per operator. Both buttons read the same pickers and operator box. The list path keeps its
 * query in `query_`, hides the window and passes the query to the viewer; the totals path asks the
 * subclass for the cells first, and only then unloads the window and prints them. Database work is
 * left to the subclass's virtual methods, and exceptions caught here end in `reportError`.
 */
#include "ChargeStatsDialog.h"

#include "Clock.h"
#include "Dialogs.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::fees {

namespace {

QDateTimeEdit* picker(const char* name, const QString& format)
{
    auto* d = new QDateTimeEdit;
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(format);
    d->setCalendarPopup(true);
    return d;
}

QLabel* label(const char* name, const QString& text)
{
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(const char* name, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

ChargeStatsDialog::ChargeStatsDialog(const ChargeStatsWords& words, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      words_(words)
{
    setObjectName(QStringLiteral("fRPDangBanVuzEvuz"));
    setWindowTitle(QStringLiteral("收费记录表"));

    Label2 = label("Label2", QStringLiteral("   统计收费可以按所有操作员或按操作员分类统计某一时段时收费记录。"));
    Label2->setWordWrap(true);
    Frame2 = new QGroupBox(QStringLiteral("选项"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* opts = new QHBoxLayout(Frame2);
    const QString captions[4] = {QStringLiteral("自定义"), QStringLiteral("本月"), QStringLiteral("本季"), QStringLiteral("本年")};
    // The position of each caption is the index `periodOption` takes, so the order here must stay
    // 0 custom, 1 month, 2 quarter, 3 year.
    for (int i = 0; i < 4; ++i) {
        Options[i] = new QRadioButton(captions[i]);
        Options[i]->setObjectName(QStringLiteral("Options(%1)").arg(i));
        opts->addWidget(Options[i]);
        // `clicked` comes only from the clerk. Marking an option in code, as the pickers' handler
        // does with 自定义, therefore does not recompute the period.
        connect(Options[i], &QRadioButton::clicked, this, [this, i] { Options_Click(i); });
    }

    Frame1 = new QGroupBox(QStringLiteral("时间"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(Frame1);
    Label1 = label("Label1", words_.operatorLabel);
    cbo = new QComboBox;
    cbo->setObjectName(QStringLiteral("cbo"));
    cbo->setEditable(false);
    Label3 = label("Label3", QStringLiteral("时间起:"));
    dtpTimeStart = picker("dtpTimeStart", words_.pickerFormat);
    Label4 = label("Label4", QStringLiteral("至:"));
    dtpEnd = picker("dtpEnd", words_.pickerFormat);
    g->addWidget(Label1, 0, 0);
    g->addWidget(cbo, 0, 1);
    g->addWidget(Label3, 1, 0);
    g->addWidget(dtpTimeStart, 1, 1);
    g->addWidget(Label4, 2, 0);
    g->addWidget(dtpEnd, 2, 1);

    cmdOk = button("cmdOk", QStringLiteral("记 录 &J"));
    cmdTongJi = button("cmdTongJi", QStringLiteral("统 计 &T"));
    cmdCanCel = button("cmdCanCel", QStringLiteral("取 消 &C"));
    cmdOk->setDefault(true);
    // Without auto-default, Enter goes to 记录 even while one of these two buttons has the focus.
    cmdTongJi->setAutoDefault(false);
    cmdCanCel->setAutoDefault(false);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Label2);
    root->addWidget(Frame2);
    root->addWidget(Frame1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdTongJi);
    buttons->addWidget(cmdCanCel);
    root->addLayout(buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The clerk's own change of a picker makes the period a custom one.
    for (QDateTimeEdit* d : {dtpTimeStart, dtpEnd})
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] { Options[0]->setChecked(true); });
    connect(cmdOk, &QPushButton::clicked, this, &ChargeStatsDialog::cmdOk_Click);
    connect(cmdTongJi, &QPushButton::clicked, this, &ChargeStatsDialog::cmdTongJi_Click);
    connect(cmdCanCel, &QPushButton::clicked, this, &ChargeStatsDialog::cmdCanCel_Click);
}

void ChargeStatsDialog::Form_Load()
{
    try {
        cbo->clear();
        cbo->addItems(operatorNames());
    } catch (const std::exception& e) {
        reportError(e);
    }
    // Added outside the try, so the list has this entry even when the names could not be read. It
    // must stay last, because `cmdTongJi_Click` takes everything before it as operators.
    cbo->addItem(words_.allOperators);
    // Filling an empty box selects its first entry. Undoing that leaves the text empty until the
    // clerk chooses, which the statistics treat as all operators.
    cbo->setCurrentIndex(-1);
}

void ChargeStatsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Every display starts from today 00:00 to now. That is a period of the clerk's own: an option
    // marked at an earlier display gives way to 自定义, as a change of the pickers does, so that the
    // mark never names a period the pickers do not hold.
    const QDateTime now = Clock::now();
    setPeriod({QDateTime(now.date(), QTime(0, 0)), now});
    if (std::any_of(Options.begin(), Options.end(), [](const QRadioButton* o) { return o->isChecked(); }))
        Options[0]->setChecked(true);
}

void ChargeStatsDialog::setPeriod(const Period& p)
{
    // Without the blockers, setting the pickers would fire `dateTimeChanged` and move the mark to
    // 自定义 just after the clerk chose another option.
    const QSignalBlocker b1(dtpTimeStart), b2(dtpEnd);
    dtpTimeStart->setDateTime(p.start);
    dtpEnd->setDateTime(p.end);
}

Period ChargeStatsDialog::period() const
{
    return {dtpTimeStart->dateTime(), dtpEnd->dateTime()};
}

void ChargeStatsDialog::Options_Click(int index)
{
    try {
        Options[index]->setChecked(true);
        // On 15 May, option 1 gives 1 May 00:00 to 31 May 23:59, and the end's time is then
        // replaced by the edition's own. Option 0 returns the pickers' period, whose end time must
        // stay untouched.
        Period p = periodOption(index, Clock::now(), period());
        if (index != 0)
            p.end.setTime(words_.periodEnd);
        setPeriod(p);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void ChargeStatsDialog::BuildRecordSql()
{
    query_ = recordsQuery(period(), cbo->currentText());
    // Hiding ends the modal display; the window keeps its choices.
    if (isVisible())
        done(QDialog::Accepted);
    hide();
}

void ChargeStatsDialog::cmdOk_Click()
{
    const QString title = words_.listTitle + cbo->currentText();
    try {
        BuildRecordSql();
    } catch (const std::exception& e) {
        reportError(e);
    }
    try {
        showRecords(query_, title);
    } catch (const std::exception& e) {
        reportError(e);
    }
    try {
        setViewerTitle(QStringLiteral("收费记录明细表"));
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void ChargeStatsDialog::cmdTongJi_Click()
{
    std::optional<QVariantList> cells;
    try {
        QStringList names;
        // Stops before the all-operators entry: with three operators the box holds four entries,
        // and indexes 0 to 2 are taken.
        for (int i = 0; i + 1 < cbo->count(); ++i)
            names << cbo->itemText(i);
        cells = statistics(period(), cbo->currentText(), names);
        if (!cells) {
            msgBox(QStringLiteral("没有收费资料!"), Buttons::OK, Icon::Exclamation);
            return;
        }
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    const QStringList names = columnNames();
    // `deleteLater` waits for control to return to the event loop, so the virtual call after this
    // still finds a whole object.
    unload();
    printTable(names, *cells, QStringLiteral("收费统计表"));
}

void ChargeStatsDialog::cmdCanCel_Click()
{
    unload();
}

// Esc and the title bar's close button arrive here, so they unload the window just as 取消 does.
void ChargeStatsDialog::reject()
{
    unload();
}

void ChargeStatsDialog::unload()
{
    // The modal result is Rejected even after statistics were printed; Accepted comes only from
    // `BuildRecordSql`, which also keeps the window for another display.
    if (isVisible())
        done(QDialog::Rejected);
    hide();
    deleteLater();
}

} // namespace tv::fees
