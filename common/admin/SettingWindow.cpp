/*
 * Builds the settings dialog in two stages: the constructor makes the frame with empty pages, and
 * finishSetup, run once the derived object exists, fills the pages and loads them through GetSet.
 * From then on the widgets alone hold the edited values; nothing reaches the store until OK runs
 * SaveSet, which checks first and writes afterwards. The edition's hooks are called at fixed
 * points of building, loading, checking and storing, so their order matters to whoever overrides
 * them. The operator's tab clicks, Ctrl+Tab and refused fields all change page through selectTab,
 * which keeps tab bar, visible page and enabled page in step.
 */
#include "SettingWindow.h"

#include "AmountBox.h"
#include "AppError.h"
#include "Dialogs.h"
#include "HelpFile.h"
#include "NumberCounter.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Settings.h"
#include "Shared.h"
#include "TextNum.h"
#include "TypedText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

namespace {

const QString kSection = QStringLiteral("System");

// GetSet reads these texts back as numbers and ticks the box for anything but 0.
QString stateText(const QCheckBox* b) {
    return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

namespace settingcheck {

// Returns the trimmed text itself, not the number, so leading zeros survive: " 0000123 " gives
// "0000123". Empty text, signs and inner blanks fail the pattern.
std::optional<QString> counter(const QString& typed) {
    // The rule the counters' reader holds to: a plain number of 1 to 18 digits, at most the
    // bound it shares with the reader.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString t = typed.trimmed();
    // Eighteen digits always fit a 64-bit integer, so the conversion cannot overflow before the
    // bound is compared.
    if (!digits.match(t).hasMatch() || t.toLongLong() > kMaxCounterSetting)
        return std::nullopt;
    return t;
}

// Unlike counter, returns the number written afresh: "05" gives "5". With first = 1, "0" and "32"
// are refused by the range and "-1" by the pattern.
std::optional<QString> day(const QString& typed, int first) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    const QString t = typed.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int d = t.toInt();
    if (d < first || d > 31)
        return std::nullopt;
    return QString::number(d);
}

} // namespace settingcheck

// Leaves the pages empty and loads nothing, because virtual calls made here would run the base
// versions of the hooks instead of the edition's.
SettingWindow::SettingWindow(SettingEdition edition, QWidget* parent)
    : QDialog(parent), edition_(std::move(edition)) {
    setObjectName(QStringLiteral("fSetting"));
    setWindowTitle(QStringLiteral("系统设置"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* v = new QVBoxLayout(this);
    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->addTab(QStringLiteral("系统"));
    tbsOptions->addTab(QStringLiteral("收费"));
    tbsOptions->addTab(QStringLiteral("用户"));
    v->addWidget(tbsOptions);
    // The pages share one place, as large as the largest: the tab bar and the buttons stay where
    // they are whichever page is shown.
    pages_ = new QStackedWidget(this);
    for (int i = 0; i < 3; ++i) {
        auto* p = new QWidget(pages_);
        p->setObjectName(QStringLiteral("PicOptions%1").arg(i));
        PicOptions[size_t(i)] = p;
        pages_->addWidget(p);
    }
    v->addWidget(pages_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("确定 &O"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Enter presses this button even while Cancel or Help has the focus, since those two have
    // auto-default switched off.
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdHelp = new QPushButton(QStringLiteral("帮助 &H"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoDefault(false);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    v->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &SettingWindow::cmdHelp_Click);
    // Connected only now that the pages exist: adding the first tab already emits currentChanged,
    // which would have reached selectTab with pages_ still null.
    connect(tbsOptions, &QTabBar::currentChanged, this, &SettingWindow::selectTab);
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, &SettingWindow::nextTab);

    // Counts window objects, not visible windows. The destructor takes it back, also when the
    // edition's constructor throws after this one has finished.
    Shared::iOpenForms += 1;
}

SettingWindow::~SettingWindow() {
    Shared::iOpenForms -= 1;
}

QLineEdit* SettingWindow::lineBox(QWidget* page, const char* name) {
    auto* e = new QLineEdit(page);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QCheckBox* SettingWindow::checkBox(QWidget* page, const char* name, const QString& caption) {
    auto* b = new QCheckBox(caption, page);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Creates the controls in reading order, which finishSetup then uses as the Tab order; moving a
// row here moves it there as well. The edition's rows are added in the middle, so they fall into
// place the same way.
void SettingWindow::buildPages() {
    // 系统
    {
        QWidget* p = PicOptions[0];
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("标题:"), txtTitle = lineBox(p, "txtTitle"));
        auto* h = new QHBoxLayout;
        txtPath = lineBox(p, "txtPath");
        txtPath->setText(QStringLiteral("<系统背景>"));
        txtPath->setEnabled(false);
        cmdPath = new QPushButton(QStringLiteral("..."), p);
        cmdPath->setObjectName(QStringLiteral("cmdPath"));
        cmdPath->setEnabled(false);
        cmdPath->setFixedWidth(30);
        h->addWidget(txtPath, 1);
        h->addWidget(cmdPath);
        f->addRow(QStringLiteral("背景图片:"), h);
        addSystemRows(p, f);
    }
    // 收费
    {
        QWidget* p = PicOptions[1];
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("收费备注:"), txtBeiZhu = lineBox(p, "txtBeiZhu"));
        addFeeRows(p, f);
        f->addRow(QStringLiteral("收费编号始于:"), txtPayNumStart = lineBox(p, "txtPayNumStart"));
        // "新开户当月超出            天免交当月费用。" with the day box and its spinner in the gap.
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("新开户当月超出"), p));
        txtDate = lineBox(p, "txtDate");
        // The arrows are the way to change the day. SaveSet still checks it, as the text loaded
        // from the store may be anything.
        txtDate->setReadOnly(true);
        txtDate->setFixedWidth(40);
        txtDate->setAlignment(Qt::AlignRight);
        h->addWidget(txtDate);
        auto* spin = new QVBoxLayout;
        spin->setSpacing(0);
        UpDown1Up = new QToolButton(p);
        UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
        UpDown1Up->setArrowType(Qt::UpArrow);
        UpDown1Up->setFixedSize(16, 11);
        UpDown1Down = new QToolButton(p);
        UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
        UpDown1Down->setArrowType(Qt::DownArrow);
        UpDown1Down->setFixedSize(16, 11);
        spin->addWidget(UpDown1Up);
        spin->addWidget(UpDown1Down);
        h->addLayout(spin);
        h->addWidget(new QLabel(QStringLiteral("天免交当月费用。"), p));
        h->addStretch(1);
        f->addRow(h);
        f->addRow(cekReMony = checkBox(p, "cekReMony", QStringLiteral("收费记录时显示金额确认;")));
        f->addRow(cekMoneyEdit = checkBox(p, "cekMoneyEdit",
                                          QStringLiteral("禁止收费员手动更改优惠额和滞纳金(按系统参数计算;")));
        f->addRow(cekXueNaJing = checkBox(p, "cekXueNaJing", edition_.lateFeeCaption));
        connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDown1_Change(1); });
        connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDown1_Change(-1); });
    }
    // 用户
    {
        QWidget* p = PicOptions[2];
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("用户自动编号始于:"), txtAutoNum = lineBox(p, "txtAutoNum"));
        // SaveSet itself neither checks nor stores this box; an edition that lets the serial be
        // changed has checkOwn and storeOwn for that.
        txtAutoNum->setEnabled(edition_.serialEditable);
        installKeyFilter(txtAutoNum, edition_.serialKeys, true);
        f->addRow(CekCancelDate = checkBox(p, "CekCancelDate", QStringLiteral("用户号码前缀用年月日编号。")));
        f->addRow(QStringLiteral("工程申请表编号始于："), txtPaigondDanBanHao = lineBox(p, "txtPaigondDanBanHao"));
    }
}

// Must run exactly once, after the edition's own members are ready, because it calls the virtual
// hooks and GetSet.
void SettingWindow::finishSetup() {
    buildPages();
    // Tab goes through the tab bar, the pages' controls in the order the edition made them,
    // then the buttons (the pages' controls are made after the buttons).
    QWidget* last = tbsOptions;
    for (QWidget* p : PicOptions)
        for (QWidget* c : p->findChildren<QWidget*>())
            if (c->focusPolicy() & Qt::TabFocus) {
                // Each call places one control behind the previous one, so the chain has to be
                // built from front to back. Labels take no Tab focus and are left out.
                setTabOrder(last, c);
                last = c;
            }
    setTabOrder(last, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, cmdHelp);

    GetSet();
    tbsOptions->setCurrentIndex(0);
    // Called directly because the tab bar already stands on 0 and so emits nothing; without it the
    // other two pages would stay enabled.
    selectTab(0);

    // The window keeps one size, that of the largest page.
    adjustSize();
    setFixedSize(sizeHint());
    // Takes half the window off the middle of the usable area: a 400 by 300 window on a 1920 by
    // 1040 area lands at 760, 370.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString SettingWindow::setting(const char* key, const QString& def) {
    return Settings::get(kAppName, kSection, QString::fromLatin1(key), def);
}

void SettingWindow::storeSetting(const char* key, const QString& value) {
    Settings::save(kAppName, kSection, QString::fromLatin1(key), value);
}

// The recordset is shared and stays open after this window closes. It may come back without a
// current row when the table is empty, so callers must test hasCurrent before reading.
RecordSet& SettingWindow::systemRow() {
    if (!Shared::rsSystem) {
        Shared::rsSystem =
            std::make_unique<RecordSet>(RecordSet::openTable(Db::required(Shared::cnn.get()), QStringLiteral("System")));
    }
    RecordSet& rs = *Shared::rsSystem;
    if (!rs.hasCurrent() && rs.recordCount() > 0)
        rs.moveFirst();
    return rs;
}

// A serial that cannot be read is reported, and the remaining settings are loaded all the same.
void SettingWindow::GetSet() {
    try {
        RecordSet& rs = systemRow();
        // The counter is shared by every workstation: show what is stored now.
        rs.requery();
        // The requery may leave no current row, so the recordset is placed again before the test
        // for an empty table.
        if (!rs.hasCurrent() && rs.recordCount() > 0)
            rs.moveFirst();
        if (!rs.hasCurrent())
            throw AppError(ErrNo::NoCurrentRecord, QString());
        const qlonglong n = rs.integer(QStringLiteral("liushuihao"));
        // Six is the least width, not a limit: 42 shows as 000042 and 1234567 in full.
        txtAutoNum->setText(n < 0 ? QString::number(n) : QStringLiteral("%1").arg(n, 6, 10, QChar(u'0')));
    } catch (const std::exception& e) {
        ShowError(e);
    }
    txtBeiZhu->setText(setting("BeiZhu", QString()));
    cekReMony->setChecked(valInt(setting("ReReadMony", QStringLiteral("1"))) != 0);
    cekMoneyEdit->setChecked(valInt(setting("MoneyEdit", edition_.moneyEdit)) != 0);
    txtPayNumStart->setText(setting("PayNumStart", edition_.payNumStart));
    // Runs before the boxes below are filled, so anything it put into those would be overwritten.
    loadOwn();
    CekCancelDate->setChecked(valInt(setting("UseDate", edition_.useDate)) != 0);
    txtPaigondDanBanHao->setText(setting("PaiGongDanNum", QStringLiteral("0000001")));
    txtTitle->setText(setting("Title", QStringLiteral("有线电视收费管理系统")));
    cekXueNaJing->setChecked(valInt(setting("XueNaJing", QStringLiteral("0"))) != 0);
    txtDate->setText(setting("CalcDate", edition_.calcDate));
}

// The tab is switched before focusing, since a box on a disabled page cannot take the focus. The
// false result lets SaveSet refuse and return in one statement.
bool SettingWindow::refuse(int tab, QLineEdit* box, const QString& message) {
    msgBox(message, Buttons::OK, Icon::Exclamation);
    selectTab(tab);
    box->setFocus();
    box->selectAll();
    return false;
}

bool SettingWindow::SaveSet() {
    // Every field is checked before anything is written, so a refusal leaves the store as it was.
    if (!checkOwn())
        return false;
    // The number beside each box is the tab that refuse has to bring up.
    for (const auto& [tab, box] : {std::pair{0, txtTitle}, std::pair{1, txtBeiZhu}})
        if (const auto refused = textRefusal(labelOf(box), box->text()))
            return refuse(tab, box, *refused);
    const std::optional<QString> payNum = settingcheck::counter(txtPayNumStart->text());
    if (!payNum)
        return refuse(1, txtPayNumStart, QStringLiteral("“收费编号始于”必须是0到%1的数字！").arg(kMaxCounterSetting));
    const std::optional<QString> day = settingcheck::day(txtDate->text(), edition_.firstDay);
    if (!day)
        return refuse(1, txtDate,
                      QStringLiteral("“新开户当月超出…天免交当月费用”的天数必须是%1到31的整数！").arg(edition_.firstDay));
    const std::optional<QString> workNum = settingcheck::counter(txtPaigondDanBanHao->text());
    if (!workNum)
        return refuse(2, txtPaigondDanBanHao,
                      QStringLiteral("“工程申请表编号始于”必须是0到%1的数字！").arg(kMaxCounterSetting));
    // A setting the store does not take is told as such; the window stays open and logs nothing.
    try {
        // The edition stores first: when this returns false or throws, none of the shared settings
        // below has been written.
        if (!storeOwn())
            return false;
        storeSetting("Title", txtTitle->text());
        storeSetting("BeiZhu", txtBeiZhu->text());
        storeSetting("ReReadMony", stateText(cekReMony));
        storeSetting("MoneyEdit", stateText(cekMoneyEdit));
        // The checked text is stored, not the box's, so surrounding blanks are gone while leading
        // zeros remain.
        storeSetting("PayNumStart", *payNum);
        storeSetting("UseDate", stateText(CekCancelDate));
        storeSetting("PaiGongDanNum", *workNum);
        storeSetting("XueNaJing", stateText(cekXueNaJing));
        storeSetting("CalcDate", *day);
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
    // Reached only after every setting was stored.
    WriteLog(QStringLiteral("系统设置"), true);
    return true;
}

// Stops at the ends instead of wrapping: with firstDay 1, a step up from 31 stays 31 and a step
// down from 1 stays 1. std::clamp needs firstDay to be no higher than 31.
void SettingWindow::UpDown1_Change(int step) {
    const int day = std::clamp(valInt(txtDate->text()) + step, edition_.firstDay, 31);
    txtDate->setText(QString::number(day));
}

// A refused or failed save leaves the window open with the typed values intact.
void SettingWindow::cmdOk_Click() {
    if (SaveSet())
        accept();
}

void SettingWindow::cmdHelp_Click() {
    admin::openHelp();
}

// Setting the tab bar emits currentChanged and calls this again with the same index; the
// comparison then finds them equal and the recursion ends there. The index must be 0 to 2.
void SettingWindow::selectTab(int index) {
    pages_->setCurrentIndex(index);
    for (int i = 0; i < 3; ++i)
        PicOptions[size_t(i)]->setEnabled(i == index);
    if (tbsOptions->currentIndex() != index)
        tbsOptions->setCurrentIndex(index);
}

// Wraps from the last tab to the first: (2 + 1) % 3 is 0. The count of three also stands in
// selectTab, the constructor and the size of PicOptions, so a further tab means changing them
// together.
void SettingWindow::nextTab() {
    selectTab((tbsOptions->currentIndex() + 1) % 3);
}

} // namespace tv
