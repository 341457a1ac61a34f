#pragma once
// The start-up window both editions show first: its timer starts the rest of the start-up once.
// What each edition draws on it and how its load handler reacts to an odd screen are handed in.

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace tv {

struct SplashEdition {
    // The screen warning, leading blank included.
    QString screenText;
    // True: on a screen other than 800 by 600 the load handler stops after the warning, so the
    // window keeps its design size and is not put on top. False: it goes on sizing the window.
    bool warningEndsLoad = false;
    // The top of `lbl`, in twips, at 15 and at 12 twips per pixel; 0 where a layout places it.
    int lblTopAt15 = 0;
    int lblTopAt12 = 0;
    // The hourglass while the start-up runs.
    bool waitCursor = false;
    // A failure in the load handler closes the window (besides being shown).
    bool closeOnError = false;
    // A click or a key on the window closes it.
    bool clickCloses = false;
    // Put on top from the start rather than only by the load handler.
    bool onTopFromStart = false;
    // The window's colour and that of its texts.
    QColor background;
    QColor text;
};

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    ~SplashWindow() override;

    // The load handler: screen check, size by twips per pixel, on top.
    void Form_Load();

    // Closes the splash window if it is still open (later calls do nothing).
    static void closeSplash();
    static SplashWindow* currentWindow();

    // The window size for the screen's twips per pixel (15 normal, 12 large fonts); empty for others.
    static QSize sizeForTwipsPerPixel(int twipsPerPixel);
    // The edition's warning, or empty when the screen is 800 by 600.
    static QString screenWarning(const SplashEdition& edition, const QSize& pixels);

    QTimer* Timer1 = nullptr;
    QLabel* lbl = nullptr;

signals:
    // Fired once, 500 ms after the window shows: the program runs the rest of the start-up.
    void startUp();

protected:
    SplashWindow(SplashEdition edition, QWidget* parent);

    // Twips of the design at normal font size, in pixels.
    static int px(int twips) { return (twips + 7) / 15; }
    // Centres the window on the screen (once the edition has sized it).
    void centreOnScreen();

    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SplashEdition edition_;
};

// The base of an edition's start-up window `Window`, whose static edition() hands in its values:
// the open window of that edition, and its screen warning.
template <class Window>
class SplashOf : public SplashWindow {
public:
    static Window* current() { return qobject_cast<Window*>(currentWindow()); }
    // The screen warning, or empty when the screen is 800 by 600.
    static QString screenWarning(const QSize& pixels) { return SplashWindow::screenWarning(Window::edition(), pixels); }

protected:
    explicit SplashOf(QWidget* parent) : SplashWindow(Window::edition(), parent) {}
};

} // namespace tv
