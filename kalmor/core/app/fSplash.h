#pragma once
// The start-up window: shown first, its timer runs the whole start-up once.

#include <QPointer>
#include <QSize>
#include <QWidget>

class QLabel;
class QTimer;

namespace tv {

class fSplash : public QWidget {
    Q_OBJECT
public:
    explicit fSplash(QWidget* parent = nullptr);
    ~fSplash() override;

    // The load handler: screen check, size by twips per pixel, on top.
    void Form_Load();

    // Closes the splash window if it is still open (later calls do nothing).
    static void closeSplash();
    static fSplash* current();

    // The screen warning, or empty when the screen is 800 by 600.
    static QString screenWarning(const QSize& pixels);
    // The window size for the screen's twips per pixel (15 normal, 12 large fonts); empty for others.
    static QSize sizeForTwipsPerPixel(int twipsPerPixel);

    QTimer* Timer1 = nullptr;
    QLabel* lbl = nullptr;

signals:
    // Fired once, 500 ms after the window shows: the program runs the rest of the start-up.
    void startUp();

private:
    void onTimer();
};

} // namespace tv
