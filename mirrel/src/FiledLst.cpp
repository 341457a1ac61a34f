/*
 * Lets the user edit the name, type and length of each output field. A row number in Lst is also
 * the index into the shared OutState lists, so the entries must stand in the same order. Choosing
 * a row runs Lst_Click, which loads the controls; Opt_Click and the length box write types and
 * lengths straight to OutState, while names stay in the list items until CmdOK_Click copies them
 * out.
 */
#include "FiledLst.h"

#include "OutState.h"
#include "TextNum.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

namespace tv::mirrel {

namespace {
struct Option {
    const char16_t* caption;
    qint16 type;
    const char16_t* tip;
};
// The position is the option's number: it picks the radio button in Opt, and index 0, text, gets
// special treatment in Opt_Click. A new order has to keep text first.
const Option kOptions[8] = {
    {u"文本型", FieldType::Text,
     u"  文本型字段用于保存不用于计算的字符串，如人的姓名等。(注意：如果不设定字段的类型，将用文本型字段。)"},
    {u"整数型", FieldType::Integer,
     u"  整数型字段用于保存不带小数的较小整数,范围在 -32,768 至 32,767 之间,如：台数、月数等。"},
    {u"长整型", FieldType::Long,
     u"  长整型字段用于保存比整数型大的数,范围在 -2,147,483,648 至 2,147,483,647 之间。"},
    {u"单精度型", FieldType::Single,
     u"  单精度型字段用于保存小数,范围: 负数时从 -3.402823E38 到 -1.401298E-45；正数时从 1.401298E-45 到 3.402823E38"},
    {u"双精度型", FieldType::Double,
     u"  双精度型比单精度型范围更大: 负数时从 -1.79769313486232E308 到 -4.94065645841247E-324；正数时从4.94065645841247E-324 到 1.79769313486232E308"},
    {u"货贝型", FieldType::Currency,
     u"  货贝型字段一适用要求范围较大的货贝数字，从 -922,337,203,685,477.5808 到 922,337,203,685,477.5807"},
    {u"是否型", FieldType::YesNo,
     u"  是否型字段用于保存只有两种取值的数据,值为“是”或“否”(True 或 False),如：是否接通。"},
    {u"日期时间型", FieldType::Date,
     u"  日期时间型字段用于保存日期时间值,如：2000/01/01 应用此类型保存。(注意：系统中的休息日期不是具体日期,不能用此类型，应选择文本型。)"},
};
} // namespace

// The option must be from 0 to 7; no range check is made.
qint16 FiledLst::typeOf(int option) { return kOptions[option].type; }
QString FiledLst::tipOf(int option) { return QString::fromUtf16(kOptions[option].tip); }

FiledLst::FiledLst(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FiledLst"));
    setWindowTitle(QStringLiteral("编辑字段名称"));
    setModal(true);
    // The dialog object outlives its closing, so its controls can still be read and it can be
    // shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Lst = new QListWidget(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    txtField = new QLineEdit(this);
    txtField->setObjectName(QStringLiteral("txtField"));
    Label1 = new QLabel(QStringLiteral("长度:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtLong = new QLineEdit(QStringLiteral("50"), this);
    TxtLong->setObjectName(QStringLiteral("TxtLong"));
    Frame1 = new QGroupBox(QStringLiteral("字段类型"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* optGrid = new QGridLayout(Frame1);
    for (int i = 0; i < 8; ++i) {
        Opt[i] = new QRadioButton(QString::fromUtf16(kOptions[i].caption), Frame1);
        Opt[i]->setObjectName(QStringLiteral("Opt%1").arg(i));
        optGrid->addWidget(Opt[i], i / 2, i % 2);
        // clicked comes from the user, not from setChecked, which is why Lst_Click has to call
        // Opt_Click itself after switching an option.
        connect(Opt[i], &QRadioButton::clicked, this, [this, i] { Opt_Click(i); });
    }
    Opt[0]->setChecked(true);
    LblTip = new QLabel(this);
    LblTip->setObjectName(QStringLiteral("LblTip"));
    LblTip->setWordWrap(true);
    LblTip->setMinimumHeight(60);
    LblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblTip->setText(tipOf(0).mid(1)); // one leading blank at first
    CmdOK = new QPushButton(QStringLiteral("确定 &O"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdOK->setAutoDefault(true);
    CmdCanCel = new QPushButton(QStringLiteral("取消 &C"), this);
    CmdCanCel->setObjectName(QStringLiteral("CmdCanCel"));
    CmdCanCel->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(txtField, 1);
    nameRow->addWidget(Label1);
    nameRow->addWidget(TxtLong);
    TxtLong->setMaximumWidth(60);
    right->addLayout(nameRow);
    right->addWidget(Frame1);
    right->addWidget(LblTip);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCanCel);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Lst, 0);
    top->addLayout(right, 1);
    Lst->setMinimumWidth(140);
    resize(520, 300);

    // This signal also fires when code moves the row, so setCurrentRow in Opt_Click runs Lst_Click
    // before it returns.
    connect(Lst, &QListWidget::currentRowChanged, this, [this](int) { Lst_Click(); });
    connect(txtField, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (QListWidgetItem* it = Lst->currentItem())
            it->setText(t);
    });
    connect(TxtLong, &QLineEdit::textChanged, this, [this](const QString& t) {
        const int row = Lst->currentRow();
        auto& sizes = outState().OutFieldSizes;
        if (row < 0 || row >= sizes.size())
            return;
        // A length is a 16-bit number: a larger one typed is held at the largest.
        const double v = tv::val(t);
        // A typed 40000 is stored as 32767 rather than wrapping to a negative number in the cast.
        sizes[row] = qint16(std::min<double>(v, std::numeric_limits<qint16>::max()));
    });
    connect(CmdOK, &QPushButton::clicked, this, &FiledLst::CmdOK_Click);
    connect(CmdCanCel, &QPushButton::clicked, this, &FiledLst::CmdCanCel_Click);
    TxtLong->installEventFilter(this);
    txtField->installEventFilter(this);
}

bool FiledLst::nameMissing() const { return Lst->currentRow() >= 0 && txtField->text().isEmpty(); }

void FiledLst::Lst_Click()
{
    const int row = Lst->currentRow();
    if (row < 0)
        return;
    // The name box keeps the focus while its entry has no name: go back to that entry.
    if (lastRow_ >= 0 && lastRow_ != row && lastRow_ < Lst->count() && Lst->item(lastRow_)->text().isEmpty()) {
        // Without the blocker, moving back would run Lst_Click again from inside itself. lastRow_
        // stays unchanged, so the nameless entry remains the one shown.
        QSignalBlocker b(Lst);
        Lst->setCurrentRow(lastRow_);
        txtField->setFocus();
        return;
    }
    lastRow_ = row;
    inLstClick_ = true;
    const OutState& st = outState();
    const qint16 type = row < st.OutFieldTypes.size() ? st.OutFieldTypes.at(row) : FieldType::Text;
    for (int i = 0; i < 8; ++i) {
        if (kOptions[i].type == type && !Opt[i]->isChecked()) {
            Opt[i]->setChecked(true);
            Opt_Click(i);
            break;
        }
    }
    inLstClick_ = false;
    // Read after the loop, because Opt_Click may have raised a short text length to 50.
    const qint16 size = row < st.OutFieldSizes.size() ? st.OutFieldSizes.at(row) : 100;
    TxtLong->setText(QString::number(size));
    // The row is already current here, so the textChanged handlers write the same values back to
    // this entry and not to the one before.
    txtField->setText(Lst->item(row)->text());
}

void FiledLst::Opt_Click(int index)
{
    if (Lst->currentRow() < 0) {
        if (Lst->count() == 0)
            return;
        // Lst_Click may check the option stored for that entry, so the option just clicked is
        // applied below and its button checked again at the end. For example, a click on option 1
        // with a text entry in row 0 first switches to option 0, then stores the Integer type and
        // returns to option 1.
        Lst->setCurrentRow(0); // shows the first entry's data, as a click on it would
    }
    const int row = Lst->currentRow();
    OutState& st = outState();
    if (row >= st.OutFieldTypes.size() || row >= st.OutFieldSizes.size())
        return;
    LblTip->setText(tipOf(index));
    st.OutFieldTypes[row] = kOptions[index].type;
    // Switching to text replaces a length below 9: 8 becomes 50, 9 is kept.
    if (index == 0 && st.OutFieldSizes[row] < 9)
        st.OutFieldSizes[row] = 50;
    TxtLong->setText(QString::number(st.OutFieldSizes[row]));
    if (!Opt[index]->isChecked()) {
        QSignalBlocker b(Opt[index]);
        Opt[index]->setChecked(true);
    }
}

void FiledLst::CmdOK_Click()
{
    if (nameMissing()) {
        txtField->setFocus();
        return;
    }
    QStringList names;
    for (int i = 0; i < Lst->count(); ++i)
        names << Lst->item(i)->text();
    // Replaced as a whole only here, so CmdCanCel_Click leaves the earlier names in place.
    outState().OutColNames = names;
    accept();
}

void FiledLst::CmdCanCel_Click() { reject(); }

void FiledLst::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list would pick its first entry on taking the focus; the editor opens with none chosen.
    CmdOK->setFocus();
}

bool FiledLst::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtLong && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        if (k->key() == Qt::Key_Backspace)
            return false;
        // Keys without printable text, such as arrows or Tab, go through untouched. For the others
        // a FilterKey result of 0 makes this return true, which swallows the key before TxtLong
        // sees it.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const int code = int(text.toUcs4().value(0));
            return FilterKey(code, QStringLiteral("01234567890"), true) == 0;
        }
        return false;
    }
    if (watched == txtField && event->type() == QEvent::FocusOut && nameMissing()) {
        // The focus change is still under way during FocusOut, so the return to the box waits
        // until control is back in the event loop.
        QTimer::singleShot(0, txtField, [this] { txtField->setFocus(); });
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tv::mirrel
