/*
 * Builds the summary list from records handed in table by table, works out statistics rows over
 * it, and prints, previews or exports the result. The order of calls matters: startList empties
 * the list, ListItemAdd is called per table and adds columns through CheckCol as new field names
 * turn up, and doSum comes last, since it counts and reads whatever rows are there. The statistics
 * are computed from the cell texts, so cellText, exactLeading and exactText must agree on how a
 * number is written. Heading k + 1, list column k + 1, cValCol[k] and stats_[k] describe the same
 * field; column 0 holds the table name.
 */
#include "fPView.h"

#include "AppError.h"
#include "Clock.h"
#include "Dialogs.h"
#include "GridPrinter.h"
#include "MirrelApi.h"
#include "ModHZ.h"
#include "TextNum.h"
#include "WindowFit.h"
#include "fWizHZ.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace tv::vuzevuz {

QPrinter* fPView::printerOverride = nullptr;
QString fPView::exportFolderOverride;

namespace {
// A weak pointer: the window deletes itself on close, which turns this null, and the next
// instance() then builds a new one.
QPointer<fPView> gView;

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-M-d"));
}

// The time is written only when asked for, so a plain date does not gain a "0:00:00".
QString shortDateTime(const QDateTime& dt, bool timed) {
    QString s = shortDate(dt.date());
    if (timed)
        s += u' ' + dt.time().toString(QStringLiteral("H:mm:ss"));
    return s;
}

// Columns of these types are added up in whole 1/10,000 units with exactLeading; those of
// isFloatNumber are added up as double. A type in neither group, apart from dates, gets no
// statistics.
bool isExactNumber(int t) {
    return t == DaoType::Integer || t == DaoType::Long || t == DaoType::Currency;
}
bool isFloatNumber(int t) {
    return t == DaoType::Single || t == DaoType::Double || t == DaoType::Float;
}
} // namespace

// The comparison is exact and case sensitive, and the first match wins.
int Records::indexOf(const QString& name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return int(i);
    return -1;
}

fPView* fPView::instance() {
    // Owned by the main window, which then never hides it.
    if (!gView)
        gView = new fPView(QtDialogs::parentWidget());
    return gView;
}

fPView* fPView::existing() {
    return gView;
}

fPView::~fPView() = default;

fPView::fPView(QWidget* parent) : QWidget(parent) {
    ownWindow(this, parent);
    setObjectName(QStringLiteral("fPView"));
    // Closing destroys the window with its rows, so code that holds it across event processing
    // needs a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("汇总向导结果"));

    LblBackColor = new QLabel(this);
    LblBackColor->setObjectName(QStringLiteral("LblBackColor"));
    LblBackColor->setAutoFillBackground(true);

    auto* titleBox = new QWidget;
    titleBox->setObjectName(QStringLiteral("LblTitleGroup"));
    QFont tf = font();
    tf.setPointSizeF(16);
    tf.setBold(true);
    // Three labels with the same font and place lie on top of each other; layTitle hands them to
    // DoLabel3D together to draw one title.
    for (int i = 0; i < 3; ++i) {
        LblTitle[i] = new QLabel(QStringLiteral("汇总表一览"), titleBox);
        LblTitle[i]->setObjectName(QStringLiteral("LblTitle%1").arg(i));
        LblTitle[i]->setFont(tf);
        LblTitle[i]->setAlignment(Qt::AlignCenter);
    }
    titleBox->setMinimumHeight(QFontMetrics(tf).height() + 6);

    Lvw = new QTreeWidget;
    Lvw->setObjectName(QStringLiteral("Lvw"));
    Lvw->setRootIsDecorated(false);
    Lvw->setUniformRowHeights(true);
    cmdPrint = new QPushButton(QStringLiteral("打印 &P"));
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrV = new QPushButton(QStringLiteral("预览..."));
    cmdPrV->setObjectName(QStringLiteral("cmdPrV"));
    CmdToOut = new QPushButton(QStringLiteral("导出 &O"));
    CmdToOut->setObjectName(QStringLiteral("CmdToOut"));
    CmdToOut->setToolTip(QStringLiteral("导出到文件"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(titleBox);
    lay->addWidget(Lvw, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdPrint);
    row->addWidget(CmdToOut);
    row->addWidget(cmdPrV);
    row->addStretch(1);
    lay->addLayout(row);
    resize(760, 520);

    connect(cmdPrint, &QPushButton::clicked, this, [this] { DoPrint(false); });
    connect(cmdPrV, &QPushButton::clicked, this, [this] { DoPrint(true); });
    connect(CmdToOut, &QPushButton::clicked, this, [this] { CmdToOut_Click(); });

    // Load: the title before any summary keeps the labels' own caption.
    cValCol.clear();
    // The labels are in no layout, so the filter has to place them again each time their box
    // changes size. The direct call after it gives them a first position.
    titleBox->installEventFilter(this);
    layTitle(titleBox->size());
}

// The lower limits of 200 and 10 keep the labels at a usable size while the box is still tiny or
// not yet laid out.
void fPView::layTitle(const QSize& area) {
    for (QLabel* l : LblTitle)
        l->setGeometry(0, 2, std::max(area.width(), 200), std::max(area.height() - 4, 10));
    DoLabel3D(LblTitle[0], LblTitle[1], LblTitle[2], sTitle, 1, 0xFF0000, 1);
}

bool fPView::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize && o->objectName() == u"LblTitleGroup")
        layTitle(static_cast<QWidget*>(o)->size());
    // The resize is only observed: the event goes on to the base class, and the box still handles
    // it itself.
    return QWidget::eventFilter(o, e);
}

// Headings and cValCol are reset together, because CheckCol appends to both and the k to k + 1
// pairing rests on their growing in step.
void fPView::startList() {
    Lvw->clear();
    heads_ = {QStringLiteral("表名称")};
    Lvw->setColumnCount(1);
    Lvw->setHeaderLabels(heads_);
    cValCol.clear();
}

// Returns the 1-based position of the column, adding it when the name is new. After startList the
// first new field gives 2: list column 1, with its type in cValCol[0]. A name already there keeps
// the type it was first added with, even if a later table stores that field as another type.
int fPView::CheckCol(const QString& ColName, int iType) {
    for (int i = 0; i < heads_.size(); ++i)
        if (heads_[i] == ColName)
            return i + 1;
    heads_ << ColName;
    Lvw->setColumnCount(int(heads_.size()));
    Lvw->setHeaderLabels(heads_);
    cValCol << iType;
    return int(heads_.size());
}

QString fPView::cellText(const QVariant& v, const FieldInfo& f) {
    // A null shows as an empty cell. doSum later skips such a cell in a date column but reads it
    // as 0 in an exact number column.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (f.type()) {
    case DaoType::Boolean:
        return Db::readBool(v) ? QStringLiteral("是") : QStringLiteral("否");
    case DaoType::Currency:
        // Read as the database wrote it: an amount beyond the range of Money stays exact.
        if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
            // Only plain decimals take the exact route. A text with an exponent or other
            // characters fails the match and goes through Money instead, as does one with too many
            // digits.
            static const QRegularExpression plain(QStringLiteral("^[+-]?\\d+(\\.\\d*)?$"));
            const QString t = v.toString().trimmed();
            if (plain.match(t).hasMatch())
                if (const auto x = exactLeading(t))
                    return exactText(*x);
        }
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return QString::number(v.toLongLong());
        return Money::fromSql(v).toGeneralString();
    case DaoType::Single:
    case DaoType::Double:
    case DaoType::Float:
        return formatGeneral(v.toDouble());
    case DaoType::Byte:
    case DaoType::Integer:
    case DaoType::Long:
        return QString::number(v.toLongLong());
    case DaoType::Date: {
        const QDateTime dt = dateTimeFromSql(v);
        if (!dt.isValid())
            return v.toString();
        // A time of midnight is taken to mean that the value is a date alone.
        return shortDateTime(dt, dt.time() != QTime(0, 0));
    }
    default:
        return v.toString();
    }
}

// Reads sign, whole digits and up to four decimals, rounds on the fifth and stops at the first
// other character. "12.34567" gives whole 12, frac 3456 and a fifth digit 7, so 123457 units. The
// sign is applied last, so a negative half rounds away from zero.
std::optional<__int128> fPView::exactLeading(const QString& text) {
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int digits = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        // Leading zeros do not use up the digit limit.
        if (whole == 0 && s[i] == u'0')
            continue;
        // Thirty digits times 10,000 stay below 10^34, while __int128 reaches about 1.7 x 10^38,
        // which leaves room for adding up many rows.
        if (++digits > 30)
            return std::nullopt;
        whole = whole * 10 + (s[i].unicode() - u'0');
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool up = false;
    if (i < s.size() && s[i] == u'.') {
        for (++i; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            if (fracDigits < 4) {
                frac = frac * 10 + (s[i].unicode() - u'0');
                ++fracDigits;
            } else if (fracDigits == 4) {
                up = s[i] >= u'5';
                ++fracDigits;
            }
        }
    }
    // Missing decimals are filled with zeros to bring frac to 1/10,000: "12.5" has frac 5, which
    // becomes 5000.
    for (; fracDigits < 4; ++fracDigits)
        frac *= 10;
    // Rounding up may carry into the whole part: "0.99996" gives 9999 + 1, which is 10000 units or
    // exactly 1.
    const __int128 units = whole * 10000 + frac + (up ? 1 : 0);
    return neg ? -units : units;
}

QString fPView::exactText(__int128 units) {
    const bool neg = units < 0;
    // Adding 1 before negating and again afterwards avoids overflow for the lowest __int128, whose
    // positive counterpart does not exist.
    unsigned __int128 a = neg ? (unsigned __int128)(-(units + 1)) + 1 : (unsigned __int128)units;
    unsigned __int128 whole = a / 10000;
    int frac = int(a % 10000);
    QString w;
    // The loop runs at least once, so a value below 1 still gets its "0" before the point.
    do {
        w.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    // Padding to four places keeps inner zeros before trailing ones are cut: 500 becomes "0500"
    // and then "05", not "5".
    QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    while (f.endsWith(u'0'))
        f.chop(1);
    QString out = f.isEmpty() ? w : w + u'.' + f;
    if (neg && a != 0)
        out.prepend(u'-');
    return out;
}

// The bar belongs to the wizard, not to this window; without a wizard the call does nothing.
void fPView::setProgress(double value) {
    if (fWizHZ* w = fWizHZ::existing())
        w->pEach->setValue(int(value));
}

void fPView::ListItemAdd(const Records& r, const QStringList& cFiled, const QString& sRNme) {
    if (r.rows.isEmpty())
        return;
    const double step = 100.0 / double(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        auto* itmNew = new QTreeWidgetItem(Lvw, {sRNme});
        for (const QString& name : cFiled) {
            const int fi = r.indexOf(name);
            // A requested field that this table lacks leaves its cell empty, so callers may pass
            // the names chosen across all tables.
            if (fi < 0)
                continue;
            const FieldInfo& f = r.fields[size_t(fi)];
            // The column must exist before the text is set; CheckCol counts from 1 and the tree
            // from 0, hence c - 1 below.
            const int c = CheckCol(f.name, f.type());
            const QVariant v = fi < r.rows[i].size() ? r.rows[i][fi] : QVariant();
            itmNew->setText(c - 1, cellText(v, f));
        }
        setProgress(step * (i + 1));
    }
}

void fPView::doSum() {
    StatFlags flags;
    if (fWizHZ* w = fWizHZ::existing())
        flags = w->statFlags();
    doSum(flags);
}

void fPView::doSum(const StatFlags& flags) {
    // Counted before any statistics row is added, so those rows stay out of the scan and of the
    // average's divisor. An empty list gets no statistics rows and also avoids dividing by zero.
    sngCount_ = Lvw->topLevelItemCount();
    if (sngCount_ == 0)
        return;
    stats_.assign(size_t(std::max<qsizetype>(0, heads_.size() - 1)), Stat{});
    const double step = 100.0 / sngCount_;
    const int rows = int(sngCount_);
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem* item = Lvw->topLevelItem(i);
        for (int k = 0; k < cValCol.size() && size_t(k) < stats_.size(); ++k) {
            const QString s = item->text(k + 1);
            const int t = cValCol[k];
            Stat& st = stats_[size_t(k)];
            if (t == DaoType::Date) {
                bool timed = false;
                const auto d = readDateValue(s, &timed);
                if (!d)
                    continue;
                // The first value is taken without comparison, because the stored extremes mean
                // nothing until has is set. The timed flag travels with its value, so the result
                // is shown as that cell was.
                if (!st.has || *d > st.maxT) {
                    st.maxT = *d;
                    st.maxTimed = timed;
                }
                if (!st.has || *d < st.minT) {
                    st.minT = *d;
                    st.minTimed = timed;
                }
                st.has = true;
            } else if (isExactNumber(t)) {
                const auto x = exactLeading(s);
                if (!x) {
                    // One number too long to read spoils the whole column: doLtmAdd then shows
                    // "溢出" in place of each result, not a total that leaves a row out.
                    st.unreadable = true;
                    st.has = true;
                    continue;
                }
                const __int128 v = *x;
                st.sumX += v;
                if (!st.has || v > st.maxX)
                    st.maxX = v;
                if (!st.has || v < st.minX)
                    st.minX = v;
                st.has = true;
            } else if (isFloatNumber(t)) {
                const double v = val(s);
                st.sumD += v;
                if (!st.has || v > st.maxD)
                    st.maxD = v;
                if (!st.has || v < st.minD)
                    st.minD = v;
                st.has = true;
            }
        }
        setProgress(step * (i + 1));
    }
    if (flags.avg)
        doLtmAdd(3);
    if (flags.max)
        doLtmAdd(0);
    if (flags.min)
        doLtmAdd(1);
    if (flags.sum)
        doLtmAdd(2);
}

// Modes 0 to 3 are maximum, minimum, total and average, and also index labels. It relies on stats_
// and sngCount_ as doSum left them.
void fPView::doLtmAdd(int mode) {
    auto* item = new QTreeWidgetItem(Lvw, {QString()});
    static const QString labels[] = {QStringLiteral("最大:"), QStringLiteral("最小:"),
                                     QStringLiteral("合计:"), QStringLiteral("平均:")};
    for (int k = 0; k < cValCol.size() && size_t(k) < stats_.size(); ++k) {
        const int t = cValCol[k];
        const Stat& st = stats_[size_t(k)];
        QString value;
        if (t == DaoType::Date) {
            // A total or average of dates has no meaning, so those cells stay blank without a
            // label.
            if (mode > 1)
                continue;
            if (st.has)
                value = mode == 0 ? shortDateTime(st.maxT, st.maxTimed) : shortDateTime(st.minT, st.minTimed);
        } else if (isExactNumber(t)) {
            if (st.unreadable) {
                value = QStringLiteral("溢出");
            } else if (st.has) {
                switch (mode) {
                case 0:
                    value = exactText(st.maxX);
                    break;
                case 1:
                    value = exactText(st.minX);
                    break;
                case 2:
                    value = exactText(st.sumX);
                    break;
                default:
                    // The divisor is the number of rows in the list, blanks included: 10, 20 and
                    // an empty cell give 300000 units, 30 / 3, so 10.
                    value = formatGeneral(double(st.sumX) / 10000.0 / sngCount_);
                    break;
                }
            }
        } else if (isFloatNumber(t)) {
            if (st.has) {
                switch (mode) {
                case 0:
                    value = formatGeneral(st.maxD);
                    break;
                case 1:
                    value = formatGeneral(st.minD);
                    break;
                case 2:
                    value = formatGeneral(st.sumD);
                    break;
                default:
                    value = formatGeneral(st.sumD / sngCount_);
                    break;
                }
            }
        } else {
            continue;
        }
        item->setText(k + 1, labels[mode] + value);
    }
}

void fPView::setPrintable(bool on) {
    for (QPushButton* b : {cmdPrint, cmdPrV, CmdToOut})
        b->setEnabled(on);
}

QStringList fPView::belowLines() const {
    return QStringList{QStringLiteral("表:")} + cBelowGrd;
}

void fPView::DoPrint(bool bShowPrv) {
    const QVariantList head{QStringLiteral("编制单位:") + ModHZ::sWizCompany,
                            QStringLiteral("汇总时间:") + shortDate(Clock::today())};
    QVariantList foot;
    for (const QString& s : belowLines())
        foot << s;
    // The printer lives for this call only; in preview it goes once its preview has closed (the
    // preview runs its own event loop, so nothing may release it before that).
    auto* gp = new GridPrinter;
    if (printerOverride)
        gp->setPrinter(printerOverride);
    gp->setSourceList(Lvw);
    gp->GridKind = 1;
    gp->PreviewMode = bShowPrv;
    gp->ReportTitle = sTitle;
    gp->SetHeadFoot(head, foot, 0, 0);
    // A grid that could not be built or printed is told (a print to file the clerk cancelled says
    // nothing); nothing more is printed.
    auto told = [gp](const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (const AppError& e) {
            if (e.number() != ErrNo::Silent)
                showLibraryError(e.description());
        } catch (const std::exception& e) {
            showLibraryError(QString::fromUtf8(e.what()));
        }
        delete gp;
        return false;
    };
    if (!told([&] { gp->MakeFromList(0, 0, nullptr, 0, 0); }))
        return;
    if (bShowPrv && gp->previewPending()) {
        // Deletion is deferred because the signal comes from gp itself, which must outlive its own
        // emission.
        connect(gp, &GridPrinter::previewClosed, gp, &QObject::deleteLater);
        return;
    }
    if (!bShowPrv && !told([&] { gp->PrintGrid(1); }))
        return;
    // Reached after a finished print, or when a preview was asked for but none is pending.
    delete gp;
}

void fPView::CmdToOut_Click() {
    // Failures are the export library's to report; a missing library leaves the window as it is.
    try {
        // The folder lookup sits inside the try as well, so an exception from it ends the export
        // quietly too.
        const QString folder = exportFolderOverride.isEmpty() ? libraryFolder() : exportFolderOverride;
        auto out = createMirrel(folder);
        out->setLvw(Lvw);
        out->setStrErrmsg(ModHZ::sWizErrMsg);
        out->DataOutWhithListView(1, libraryFolder(), QStringLiteral("数据汇总表"));
    } catch (const std::exception&) { // no export window opens: nothing is written or claimed
    }
}

} // namespace tv::vuzevuz
