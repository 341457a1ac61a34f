#pragma once
// The about box: product name and version, the maker's notice line and the web address.

#include <QDialog>

class QLabel;

namespace tv {

// The version shown in the title.
inline const QString kProgramVersion = QStringLiteral("1.0");

class fAbout : public QDialog {
    Q_OBJECT
public:
    explicit fAbout(QWidget* parent = nullptr);

    // The configured web address: program setting "About"/"WebAddress" (empty when not set).
    static QString webAddress();

    // The start sound: a Linux desktop has no counterpart of it, so the box opens silently.
    void PlaySound();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblLink = nullptr;

    void Label1_Click();
    void lblLink_Click();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace tv
