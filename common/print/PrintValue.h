#pragma once
// How a value of a print job becomes printed text, and values read at the moment of drawing.

#include "TextNum.h" // the short date forms the layouts print

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QObject;

namespace tv {

// A text read from a live source (for example an address box of an open window) each time the
// layout is drawn. The last text read is kept, so a source that has gone away (its window
// closed) still prints what it last held instead of failing.
class LiveText {
public:
    LiveText() = default;
    // Reads the named property of the object ("text" of a line edit). The property's change
    // signal, when it has one, keeps the kept copy current, so the text a box held when its
    // window closed is what prints afterwards.
    static QVariant of(QObject* source, const char* property = "text");
    // Reads through a function while the guard object lives.
    static QVariant of(QObject* guard, std::function<QString()> read);

    QString current() const;
    bool sourceAlive() const;

private:
    struct State {
        QPointer<QObject> guard;
        std::function<QString()> read;
        QString last;
    };
    std::shared_ptr<State> state_;
};

// A value as the layouts print it: a text unchanged; a number in general form with a blank in
// the sign's place before a number that is not negative and a blank after every number; a date
// in the short date form (with the time where it has one); a live text by its current text;
// an empty value as nothing.
QString printText(const QVariant& value);

} // namespace tv

Q_DECLARE_METATYPE(tv::LiveText)
