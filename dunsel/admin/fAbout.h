#pragma once
// The desktop edition's about box: product name and version, the maker's notice, the web address
// and a line at the bottom. A click on the background or on the bottom line closes it; a click on
// the title shows the start-up picture after a word of congratulation; the web address opens in
// the desktop's browser. It opens silently: a Linux desktop has no start sound to play.

#include <QDialog>

class QLabel;

namespace tv::dunsel {

class AdminHost;

inline const QString kProgramVersion = QStringLiteral("1.0");

class fAbout : public QDialog {
    Q_OBJECT
public:
    // The host shows the start-up picture (null: the title click shows only the message).
    explicit fAbout(AdminHost* host, QWidget* parent = nullptr);

    // The configured web address: setting "About"/"WebAddress" (empty when not set).
    static QString webAddress();

    void PlaySound();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblLink = nullptr;
    QLabel* lbl = nullptr;

    void Label1_Click();
    void lbl_Click();
    void lblLink_Click();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    AdminHost* host_;
};

} // namespace tv::dunsel
