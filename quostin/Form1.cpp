/*
 * Builds the window and turns the clerk's clicks into calls on one DupCheck. The steps follow on
 * from each other: open and unlock a file, list its tables, list the fields of the chosen table,
 * list the repeats of the chosen field. data_ and table_ carry the state from one handler to the
 * next, and a handler whose earlier step is not done leads the clerk back to it. The caption tells
 * how a step ended, including the text of an AppError thrown by the checker. Opening and checking
 * run under a Busy guard that unlocks the controls on whichever way the handler is left.
 */
#include "Form1.h"

#include "AppError.h"
#include "Dialogs.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <optional>

namespace tv {

namespace {

const QString kTitle = QStringLiteral("检查重复数据");

// Hourglass and locked controls for as long as one piece of work runs.
class Busy {
public:
    // The focused widget is noted in the initializer list, before enable_(false) can move the
    // focus elsewhere.
    Busy(std::function<void(bool)> enable, bool hourglass)
        : enable_(std::move(enable)), focus_(QApplication::focusWidget()) {
        enable_(false);
        if (hourglass)
            wait_.emplace();
    }
    // The controls must be enabled before the focus test: a control that is still disabled cannot
    // take the focus.
    ~Busy() {
        wait_.reset();
        enable_(true);
        // Disabling the focused control moved the focus on; it goes back where the clerk left it.
        if (focus_ && focus_->isEnabled())
            focus_->setFocus();
    }
    // A copy would call enable_(true) from its own destructor and unlock the controls while the
    // work still runs.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    std::function<void(bool)> enable_;
    // Turns null by itself if the widget is destroyed while the work runs.
    QPointer<QWidget> focus_;
    std::optional<WaitCursor> wait_;
};

// The label has no parent yet; the layout it is added to gives it to the window, which then
// deletes it.
QLabel* caption(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

} // namespace

Form1::Form1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    // A fixed window without maximize or minimize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtpath = new QLineEdit;
    txtpath->setObjectName(QStringLiteral("txtpath"));
    cmdOpen = new QPushButton(QStringLiteral("打开"));
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cboTable = new QComboBox;
    cboTable->setObjectName(QStringLiteral("cboTable"));
    cboTable->setEditable(false);
    cboTable->setMaxVisibleItems(20);
    cboField = new QComboBox;
    cboField->setObjectName(QStringLiteral("cboField"));
    cboField->setEditable(false);
    cboField->setMaxVisibleItems(20);
    cmdFind = new QPushButton(QStringLiteral("检查"));
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setDefault(true);

    // The list shows its entries in three columns, filled top to bottom, then across.
    List1 = new QListWidget;
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setUniformItemSizes(true);
    List1->setFixedSize(480, 240);
    const int frame = List1->frameWidth() * 2;
    // With a frame of 1 pixel on each side this gives (480 - 2 - 2) / 3 = 158, so three columns
    // take 474 of the 478 pixels inside the frame and the third still fits.
    List1->setGridSize(QSize((List1->width() - frame - 2) / 3, List1->fontMetrics().height() + 4));

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption(QStringLiteral("数据路径："), txtpath), 0, 0);
    grid->addWidget(txtpath, 0, 1);
    grid->addWidget(cmdOpen, 0, 2);
    grid->addWidget(caption(QStringLiteral("要检查哪个表："), cboTable), 1, 0);
    grid->addWidget(cboTable, 1, 1);
    grid->addWidget(caption(QStringLiteral("要检查找表哪一项:"), cboField), 2, 0);
    grid->addWidget(cboField, 2, 1);
    grid->addWidget(cmdFind, 2, 2);
    grid->addWidget(List1, 3, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // textChanged also fires for setText, so a path filled in by Form_Load passes through
    // txtpath_Change as well.
    connect(txtpath, &QLineEdit::textChanged, this, [this] { txtpath_Change(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    // activated fires for the user's choice, not for setCurrentIndex or addItems, so refilling the
    // list in cmdOpen_Click does not start cboTable_Click.
    connect(cboTable, &QComboBox::activated, this, [this] { cboTable_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
}

Form1::~Form1() = default;

void Form1::setControlsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtpath, cmdOpen, cboTable, cboField, cmdFind})
        w->setEnabled(on);
}

void Form1::Form_Load() {
    txtpath->setText(startPath());
}

// data_ and List1 stay as they are. With the table list empty, the next check goes to
// cmdOpen_Click instead of reading the previous file.
void Form1::txtpath_Change() {
    cboField->clear();
    cboTable->clear();
    table_.clear();
}

void Form1::cmdOpen_Click() {
    Busy busy([this](bool on) { setControlsEnabled(on); }, false);
    // The new file stays in this local until its password has matched and its tables are read, so
    // each early return leaves data_ and the lists untouched.
    std::unique_ptr<DupCheck> opened;
    try {
        opened = DupCheck::open(txtpath->text());
    } catch (const AppError& e) {
        setWindowTitle(e.description());
        return;
    }
    const std::optional<QString> typed = secretBox(QStringLiteral("请输入数据文件的密码："), kTitle);
    // No value means the box was cancelled; an empty password is a value and goes on to unlock().
    if (!typed) {
        setWindowTitle(QStringLiteral("没有输入密码，数据文件没有打开。"));
        return;
    }
    QStringList names;
    try {
        if (!opened->unlock(*typed)) {
            const QString text = QStringLiteral("数据文件的密码不对，数据文件没有打开。");
            setWindowTitle(text);
            msgBox(text, Buttons::OK, Icon::Exclamation, kTitle);
            return;
        }
        names = opened->tables();
    } catch (const AppError& e) {
        setWindowTitle(e.description());
        return;
    }
    // Only now does the new file take the place of the previous one.
    data_ = std::move(opened);
    table_.clear();
    cboField->clear();
    cboTable->clear();
    cboTable->addItems(names);
    // Filling an empty box selects its first entry; -1 undoes that, so no table counts as chosen
    // yet.
    cboTable->setCurrentIndex(-1);
    setWindowTitle(QStringLiteral("已打开数据库!"));
}

void Form1::cboTable_Click() {
    const QString table = cboTable->currentText();
    if (table.isEmpty() || !data_)
        return;
    cboField->clear();
    // Cleared before the read and set again only after it: when fields() throws, table_ stays
    // empty and cmdFind_Click does not check.
    table_.clear();
    try {
        cboField->addItems(data_->fields(table));
        cboField->setCurrentIndex(-1);
        table_ = table;
        setWindowTitle(QStringLiteral("已找开表,并向列表加载数据"));
    } catch (const AppError& e) {
        cboField->clear();
        setWindowTitle(e.description());
    }
}

void Form1::cmdFind_Click() {
    if (cboTable->currentIndex() < 0 || table_.isEmpty() || !data_) {
        if (cboTable->count() == 0)
            cmdOpen_Click();
        // cmdOpen_Click gives the focus back to where it was as it returns, so the table list must
        // be focused after that call.
        cboTable->setFocus();
        return;
    }
    if (cboField->currentIndex() < 0) {
        cboField->setFocus();
        return;
    }
    const QString field = cboField->currentText();
    Busy busy([this](bool on) { setControlsEnabled(on); }, true);
    setWindowTitle(QStringLiteral("正在检查...."));
    // The old result goes before the check starts, so a failed check does not leave it under an
    // error caption.
    List1->clear();
    // Lets the caption show; the clerk's input waits, and the controls are locked meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        List1->addItems(data_->repeats(table_, field));
        setWindowTitle(QStringLiteral("已完成检查: 共有%1项重复值!").arg(List1->count()));
    } catch (const AppError& e) {
        // A check that could not read the table says so, rather than reporting no repeats.
        setWindowTitle(e.description());
    }
}

// QDialog closes on a plain Esc, so that key stops here. Other keys must still reach QDialog,
// which presses the default button on Enter.
void Form1::keyPressEvent(QKeyEvent* e) {
    // The window has no cancel button: Esc does not close it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace tv
