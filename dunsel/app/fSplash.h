#pragma once
// The desktop edition's start-up window: shown first; its timer starts the rest of the start-up
// once. A click or a key on it before then closes it, and the program ends with it.

#include <QPointer>
#include <QSize>
#include <QWidget>

class QLabel;
class QTimer;

namespace tv::dunsel {

class fSplash : public QWidget {
    Q_OBJECT
public:
    explicit fSplash(QWidget* parent = nullptr);
    ~fSplash() override;

    // The load handler: the screen warning, the size by twips per pixel, on top of other windows.
    void Form_Load();

    // Closes the splash window if it is still open (later calls do nothing).
    static void closeSplash();
    static fSplash* current();

    // The screen warning, or empty when the screen is 800 by 600.
    static QString screenWarning(const QSize& pixels);
    // The window size for the screen's twips per pixel (15 normal, 12 large fonts); empty for others.
    static QSize sizeForTwipsPerPixel(int twipsPerPixel);

    QTimer* Timer1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lbl = nullptr;

signals:
    // Fired once, 500 ms after the window shows: the program runs the rest of the start-up.
    void startUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tv::dunsel
