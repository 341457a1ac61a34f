#pragma once
// What the paste tools do alike: a text pasted into a box as a clerk pastes it (NULs and all), the
// next message box pictured, printed and closed, and the next prompt answered with a pasted text.

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace tvtools {

inline QString shotDir; // where the pictures go

inline void paste(QLineEdit* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    box->setFocus();
    box->clear();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTextStream(stdout) << box->objectName() << " holds " << box->text().size() << " characters, NUL at "
                        << box->text().indexOf(QChar(u'\0')) << "\n";
}

// While the next message box is up: the whole screen is saved as `name`, the box's text printed,
// and the box closed.
inline void whenBoxShows(const QString& name)
{
    QTimer::singleShot(300, [name] {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* m = qobject_cast<QMessageBox*>(box))
            QTextStream(stdout) << name << ": " << m->text() << "\n";
        QApplication::primaryScreen()->grabWindow(0).save(QDir(shotDir).filePath(name));
        if (box)
            box->close();
        else
            QTextStream(stdout) << name << ": no box\n";
    });
}

// The prompt that comes up next gets `text` pasted and is answered OK; the box that follows is
// pictured as `name`.
inline void answerPrompt(const QString& text, const QString& name)
{
    QTimer::singleShot(300, [text, name] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!prompt) {
            QTextStream(stdout) << "no prompt\n";
            return;
        }
        paste(prompt->findChild<QLineEdit*>(), text);
        whenBoxShows(name);
        prompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace tvtools
