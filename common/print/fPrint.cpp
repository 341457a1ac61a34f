/*
 * Shows the current job on a picture of the paper at about a third of its size, lets the clerk
 * adjust margins, scale and switches, and prints the result. The controls write straight into the
 * shared drawing state, and each repaint of the sheet runs the layout again. Preview and printing
 * share pPrintOut and sngScale: the sheet draws at the scale set by ResizePaper, the printer at
 * sngBi alone. Closing the window saves the settings of the layout then in the drawing state.
 */
#include "fPrint.h"

#include "AppError.h"
#include "Dialogs.h"
#include "Effects.h"
#include "SystemPrinter.h"
#include "TextNum.h"
#include "WindowFit.h"
#include "basPrintTv.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace tv {

using namespace basPrintTv;

namespace {

// The window deletes itself on closing, and the QPointer then turns null, so the next doSetup
// makes a new one.
QPointer<fPrint>& theWindow()
{
    static QPointer<fPrint> w;
    return w;
}

} // namespace

// ---- spinner ----

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // A held button emits clicked repeatedly, and each click is one step.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        v->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::step(int direction)
{
    if (!buddy_)
        return;
    const double now = val(buddy_->text());
    double next = now + direction * inc_;
    // With the scale's range of 10 to 300 and step of 5, going up from 298 gives 300, not 303. A
    // loaded value beyond the range is pulled in by the first step in either direction: 400
    // becomes 300.
    if (next > max_)
        next = max_;
    if (next < min_)
        next = min_;
    // At the end of the range nothing changes, so no signal is sent and nothing is redrawn.
    if (next == now)
        return;
    // The text is set before the signal, because the window's handlers read the new value back
    // from the box.
    buddy_->setText(formatGeneral(next));
    emit changed();
}

// ---- the grey area and the sheet ----

class PreviewArea : public QWidget {
public:
    PreviewArea(fPrint* w, QWidget* parent) : QWidget(parent), w_(w) { setAutoFillBackground(false); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgb(0xC0C0C0));
        // The area is built before the sheet it frames, so it draws only its grey ground while
        // there is no sheet.
        if (!w_->picP)
            return;
        const int tx = effectTwipsPerPixelX(), ty = effectTwipsPerPixelY();
        const QRect g = w_->picP->geometry();
        PainterEffectCanvas canvas(p);
        // The effect takes twips, so the pixel geometry is multiplied up: at 15 twips per pixel a
        // sheet 200 pixels wide becomes 3000.
        DrawControlEffect(canvas, ControlRect{g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty}, 0, 4, 1);
    }

private:
    fPrint* w_;
};

class PreviewSheet : public QWidget {
public:
    PreviewSheet(fPrint* w, QWidget* parent) : QWidget(parent), w_(w) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        DeviceSurface& s = w_->sheet_;
        s.setDevice(this);
        // The surface is kept from one paint to the next; without clearing, each paint would add
        // its drawing to the earlier ones.
        s.cls();
        // Set on each paint, since printing or a new job may have pointed the target at the
        // printer's surface in the meantime.
        pPrintOut = &s;
        try {
            DrawLayout(iPrintMode);
        } catch (const AppError&) {
            // A layout that cannot be drawn whole shows what it drew; printing reports the failure.
        }
        p.setPen(Qt::black);
        s.render(p);
    }

private:
    fPrint* w_;
};

// ---- window ----

fPrint* fPrint::instance() { return theWindow().data(); }

fPrint::fPrint(QWidget* parent) : QWidget(parent)
{
    ownWindow(this, parent);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fPrint"));
    setWindowTitle(QStringLiteral("资料打印"));

    Frame1 = new QGroupBox(QStringLiteral("标准设置"), this);
    auto makeRow = [this](QLabel*& label, QLineEdit*& box, UpDown*& spin, const QString& caption, const QString& text) {
        label = new QLabel(caption, Frame1);
        box = new QLineEdit(text, Frame1);
        // Typing is shut off, so a change by the clerk goes through the spinner, which keeps it in
        // range and signals the window.
        box->setReadOnly(true);
        box->setFixedWidth(40);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, QColor::fromRgb(0xD4D0C8));
        box->setPalette(pal);
        spin = new UpDown(Frame1);
        spin->setBuddy(box);
    };
    makeRow(Label3, txtTop, UpDown3, QStringLiteral("上边距(mm):"), QStringLiteral("10"));
    makeRow(Label4, txtLeft, UpDown4, QStringLiteral("左边距(mm):"), QStringLiteral("10"));
    makeRow(Label1, txtBi, UpdBi, QStringLiteral("比例:(%)"), QStringLiteral("100"));
    UpDown3->setRange(-5, 100);
    UpDown3->setIncrement(1);
    UpDown4->setRange(1, 100);
    UpDown4->setIncrement(1);
    UpdBi->setRange(10, 300);
    UpdBi->setIncrement(5);
    cekTaoDa = new QCheckBox(QStringLiteral("套打资料"), Frame1);
    cekSale = new QCheckBox(QStringLiteral("取消附加信息"), Frame1);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(txtTop, 0, 1);
    grid->addWidget(UpDown3, 0, 2);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(txtLeft, 1, 1);
    grid->addWidget(UpDown4, 1, 2);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(txtBi, 2, 1);
    grid->addWidget(UpdBi, 2, 2);
    grid->addWidget(cekTaoDa, 3, 0, 1, 3);
    grid->addWidget(cekSale, 4, 0, 1, 3);

    cmdPrint = new QPushButton(QStringLiteral("打印 &P"), this);
    cmdSetup = new QPushButton(QStringLiteral("打印设置 &S"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭 &C"), this);

    Picture1 = new PreviewArea(this, this);
    picP = new PreviewSheet(this, Picture1);

    const struct { QObject* o; const char* name; } names[] = {
        {Frame1, "Frame1"},   {Label3, "Label3"},     {txtTop, "txtTop"},     {UpDown3, "UpDown3"},
        {Label4, "Label4"},   {txtLeft, "txtLeft"},   {UpDown4, "UpDown4"},   {Label1, "Label1"},
        {txtBi, "txtBi"},     {UpdBi, "UpdBi"},       {cekTaoDa, "cekTaoDa"}, {cekSale, "cekSale"},
        {cmdPrint, "cmdPrint"}, {cmdSetup, "cmdSetup"}, {cmdClose, "cmdClose"}, {Picture1, "Picture1"},
        {picP, "picP"},
    };
    for (const auto& n : names)
        n.o->setObjectName(QString::fromLatin1(n.name));

    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addSpacing(16);
    left->addWidget(cmdPrint);
    left->addSpacing(16);
    left->addWidget(cmdSetup);
    left->addSpacing(16);
    left->addWidget(cmdClose);
    left->addStretch(1);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addLayout(left);
    main->addWidget(Picture1, 1);

    connect(UpDown3, &UpDown::changed, this, [this] {
        // The state must be updated before ResizePaper, whose repaint draws the layout from it.
        sngTop = float(val(txtTop->text()));
        ResizePaper();
    });
    connect(UpDown4, &UpDown::changed, this, [this] {
        sngLeft = float(val(txtLeft->text()));
        ResizePaper();
    });
    connect(UpdBi, &UpDown::changed, this, [this] {
        // The box holds percent and the state a factor: 85 becomes 0.85. ResizePaper then works
        // the new factor into sngScale.
        sngBi = float(val(txtBi->text()) / 100.0);
        ResizePaper();
    });
    // clicked, unlike toggled, is not sent by setChecked, so fillFromState can load the boxes
    // without writing back into the state. The switches do not affect paper or scale, so a repaint
    // is enough.
    connect(cekTaoDa, &QCheckBox::clicked, this, [this](bool on) {
        bTaoDa = on;
        picP->update();
    });
    connect(cekSale, &QCheckBox::clicked, this, [this](bool on) {
        bSale = on;
        picP->update();
    });
    connect(cmdPrint, &QPushButton::clicked, this, &fPrint::printClicked);
    connect(cmdSetup, &QPushButton::clicked, this, &fPrint::setupClicked);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    resize(900, 640);
}

fPrint::~fPrint()
{
    // sheet_ is destroyed with this window, so the shared target must not go on pointing at it. A
    // target that has since become another surface is left alone.
    if (pPrintOut == &sheet_)
        pPrintOut = nullptr;
}

void fPrint::fillFromState()
{
    txtTop->setText(singleText(sngTop));
    txtLeft->setText(singleText(sngLeft));
    txtBi->setText(singleText(sngBi * 100.0f));
    cekSale->setChecked(bSale);
    cekTaoDa->setChecked(bTaoDa);
}

// The drawing state must already hold the job, as the boxes, the sheet and the scale are all taken
// from it.
void fPrint::doSetup()
{
    fPrint* w = theWindow();
    if (!w) {
        w = new fPrint(QtDialogs::parentWidget()); // kept above the main window
        theWindow() = w;
    }
    // A window already open shows the boxes of the layout now in the drawing state, so closing
    // saves this layout's margins under this layout's section.
    w->fillFromState();
    // A window already maximised may get no resize event, and a flag left set would then move the
    // sheet at some later, unrelated resize.
    w->resizeOnNextResize_ = !(w->isVisible() && w->isMaximized());
    w->showMaximized();
    // Lays out the children now, so that ResizePaper centres the sheet in the area's new size, not
    // its old one.
    w->layout()->activate();
    w->ResizePaper();
}

void fPrint::ResizePaper()
{
    const int tx = effectTwipsPerPixelX(), ty = effectTwipsPerPixelY();
    const int pageW = SystemPrinter::pageWidthTwips();
    const int pageH = SystemPrinter::pageHeightTwips();
    // For A4 at 15 twips per pixel, 11900 / 3 / 15 is 264.4, so the sheet is 264 pixels wide.
    // Paper without a size leaves the sheet as it was.
    if (pageW > 0 && pageH > 0)
        picP->resize(std::max(1, int(std::lround(pageW / 3.0 / tx))), std::max(1, int(std::lround(pageH / 3.0 / ty))));
    // Comes after the resize because it needs the new size. A sheet larger than the area gets a
    // negative position and is cut equally on both sides: 300 less 400, halved, is -50.
    picP->move((Picture1->width() - picP->width()) / 2, (Picture1->height() - picP->height()) / 2);
    // Taken from the rounded pixel width, not from a plain third, so the drawing matches the sheet
    // shown: 264 * 15 / 11900 is about 0.333 at a print scale of 1.
    if (pageW > 0)
        sngScale = float(double(picP->width() * tx) / pageW * sngBi);
    picP->update();
    Picture1->update();
}

void fPrint::SaveSet() { SavePrintSettings(); }

void fPrint::printClicked()
{
    // sngScale holds the preview's scale and is borrowed for printing. Both ways out put it back;
    // otherwise the next repaint would draw the layout at paper size on the small sheet.
    const float remembered = sngScale;
    try {
        pPrintOut = &SystemPrinter::surface();
        // Drops anything left on the printer's page, which would otherwise go out together with
        // this form.
        SystemPrinter::KillDoc();
        sngScale = sngBi;
        DrawLayout(iPrintMode);
        SystemPrinter::EndDoc();
        sngScale = remembered;
    } catch (const AppError& e) {
        // A layout that failed halfway has already drawn on the page, and that part must not reach
        // the next document.
        SystemPrinter::KillDoc();
        sngScale = remembered;
        if (e.number() != ErrNo::Silent)
            msgBox(e.description(), Buttons::OK, Icon::Critical);
    }
    // The repaint also turns pPrintOut back from the printer's page to the sheet.
    picP->update();
}

void fPrint::setupClicked()
{
    try {
        SystemPrinter::setup();
        // Other paper changes both the sheet's size and the preview scale derived from it.
        ResizePaper();
    } catch (...) {
        // the printer set-up and the paper picture only: nothing is printed or stored here
    }
}

void fPrint::closeEvent(QCloseEvent* e)
{
    // The layout the store does not take is told; the window closes all the same.
    try {
        // Writes under the section of the current iPrintMode, so the values must still belong to
        // that layout when the window closes.
        SaveSet();
    } catch (const AppError& err) {
        msgBox(err.description(), Buttons::OK, Icon::Critical);
    }
    e->accept();
}

void fPrint::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The first size the window gets after being shown (maximising may finish later than the
    // show) centres the sheet once; later resizes leave it where it is.
    if (resizeOnNextResize_ && isVisible()) {
        // The ResizePaper call in doSetup may have measured the area before maximising was
        // finished, so it is run again with the final size.
        resizeOnNextResize_ = false;
        ResizePaper();
    }
}

} // namespace tv
