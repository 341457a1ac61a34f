#pragma once
// What both payment rounds do alike: the boxes answered as ShotDialogs answers them but for the
// questions a round answers No, a control found by its name (or the round stopped, naming it),
// the window in front of the main window, a picture of a window, typing, clicks and choices.

#include "ShotSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace payshots {

inline const char* program = "payshots"; // named in a failure
inline QDir out;
inline tvshots::ShotDialogs* boxes = nullptr;

// ShotDialogs' answers, but No to every question holding one of `no`: the round goes on past it.
class Dialogs : public tvshots::ShotDialogs {
public:
    explicit Dialogs(QStringList no) : no_(std::move(no)) {}
    tv::Answer message(const tv::MessageRequest& r) override
    {
        const tv::Answer a = ShotDialogs::message(r);
        for (const QString& n : no_) {
            if (r.text.contains(n))
                return tv::Answer::No;
        }
        return a;
    }

private:
    QStringList no_;
};

template <class T = QWidget> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) {
        std::fprintf(stderr, "%s: no %s in %s\n", program, name, w->metaObject()->className());
        std::fflush(stderr);
        if (boxes)
            boxes->writeBoxes();
        std::_Exit(3);
    }
    return c;
}

// The window in front after a menu command or a button opened it.
inline QWidget* front(QMdiArea* area)
{
    QApplication::processEvents();
    QMdiSubWindow* sub = area->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

inline void shot(QWidget* w, const char* name) { tvshots::saveWindow(w, out, QString::fromLatin1(name)); }

// Typed into the box, all of its text replaced: as an input method hands it in, or with
// `digitsAsKeys` a text without Chinese as keys.
inline void retype(QWidget* w, const char* name, const QString& text, bool digitsAsKeys)
{
    auto* box = child<QLineEdit>(w, name);
    box->setFocus();
    box->selectAll();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (digitsAsKeys && ascii)
        QTest::keyClicks(box, text);
    else
        tvshots::type(box, text);
}

inline void click(QWidget* w, const char* name)
{
    child<QPushButton>(w, name)->click();
    QApplication::processEvents();
}

inline void choose(QWidget* w, const char* name, const QString& item)
{
    auto* c = child<QComboBox>(w, name);
    c->setCurrentIndex(c->findText(item));
    QApplication::processEvents();
}

} // namespace payshots
