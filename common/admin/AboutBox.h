#pragma once
// The about box both editions show: the raised product title with its version, the maker's
// notice and the web address. A click on the background closes it; the web address opens in the
// desktop's browser; what a click on the title does is the edition's. It opens silently: a Linux
// desktop has no start sound to play.

#include <QDialog>
#include <QString>

class QLabel;

namespace tv {

// The version shown in the title.
inline const QString kProgramVersion = QStringLiteral("1.0");

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // The configured web address: setting "About"/"WebAddress" of the edition's program settings
    // (empty when not set).
    QString webAddress() const;

    void PlaySound();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblLink = nullptr;

    virtual void Label1_Click() = 0;
    void lblLink_Click();

protected:
    // `settingsApp`: the settings file the web address is read from.
    AboutBox(const QString& caption, const QString& settingsApp, QWidget* parent);

    // A label of the edition's own that answers a click through `clicked` (not a background click).
    void addClickable(QLabel* label);
    virtual void clicked(QLabel* label);

    // Twips of the design at normal font size, in pixels.
    static int px(int twips) { return (twips + 7) / 15; }
    // Puts the box in the middle of the screen; the edition calls it once its labels are placed.
    void centre();

    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString settingsApp_;
    QList<QLabel*> clickables_;
};

} // namespace tv
