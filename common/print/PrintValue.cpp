/*
 * Turns a job's values into printed text and lets a value be read from a live object at the moment
 * of drawing. printText chooses the form by the variant's type and asks a LiveText for current(),
 * which reads its source while the guard lives and otherwise gives the last text read. Copies of a
 * LiveText share one State, so a refresh by the watcher also reaches the copy already placed in a
 * job.
 */
#include "PrintValue.h"

#include "Money.h"
#include "TextNum.h"

#include <QDate>
#include <QDateTime>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

namespace tv {

namespace {

// Refreshes the kept copy of a live text whenever its source announces a change. A child of the
// source, so it ends with it.
class LiveTextWatcher : public QObject {
    Q_OBJECT
public:
    LiveTextWatcher(QObject* source, std::function<void()> refresh) : QObject(source), refresh_(std::move(refresh)) {}
public slots:
    void refresh() { refresh_(); }

private:
    std::function<void()> refresh_;
};

} // namespace

QVariant LiveText::of(QObject* source, const char* property)
{
    const QByteArray prop(property);
    QPointer<QObject> guard(source);
    QVariant v = of(source, [guard, prop]() { return guard ? guard->property(prop.constData()).toString() : QString(); });
    // A null source still gives a LiveText, one that prints as empty text. Leaving here keeps the
    // metaObject call below off a null pointer.
    if (!source)
        return v;
    const QMetaObject* mo = source->metaObject();
    const int idx = mo->indexOfProperty(prop.constData());
    if (idx >= 0 && mo->property(idx).hasNotifySignal()) {
        // Held weakly because the watcher lives as long as the source; a strong pointer would keep
        // the state of each dropped job until the source is destroyed.
        std::weak_ptr<State> weak = v.value<LiveText>().state_;
        auto* w = new LiveTextWatcher(source, [weak] {
            if (auto st = weak.lock())
                if (st->guard && st->read)
                    st->last = st->read();
        });
        // The change signal is known only at run time as a QMetaMethod, and connect then needs the
        // slot in the same form. This is why the watcher has a real slot.
        QObject::connect(source, mo->property(idx).notifySignal(), w,
                         w->metaObject()->method(w->metaObject()->indexOfSlot("refresh()")));
    }
    return v;
}

QVariant LiveText::of(QObject* guard, std::function<QString()> read)
{
    LiveText t;
    t.state_ = std::make_shared<State>();
    t.state_->guard = guard;
    t.state_->read = std::move(read);
    // Reads once now, so there is a text to print even if the source goes before the first
    // drawing.
    t.state_->last = t.current();
    return QVariant::fromValue(t);
}

QString LiveText::current() const
{
    if (!state_)
        return QString();
    if (state_->guard && state_->read)
        state_->last = state_->read();
    return state_->last;
}

bool LiveText::sourceAlive() const { return state_ && state_->guard; }

QString printText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.metaType().id();
    if (type == qMetaTypeId<LiveText>())
        return value.value<LiveText>().current();
    if (type == qMetaTypeId<Money>()) {
        const Money m = value.value<Money>();
        // A minus sign takes the place of the leading blank, so 5 prints as " 5 " and -5 as "-5 ".
        return (m.units() < 0 ? QString() : QStringLiteral(" ")) + m.toGeneralString() + u' ';
    }
    switch (type) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return shortDate(value.toDate());
    case QMetaType::QDateTime:
        return shortDateTime(value.toDateTime());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return (d < 0 ? QString() : QStringLiteral(" ")) + formatGeneral(d) + u' ';
    }
    default:
        return value.toString();
    }
}

} // namespace tv

#include "PrintValue.moc"
