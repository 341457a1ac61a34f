#pragma once
// The login window both editions show modally over the main window: an operator is chosen from
// the list and logs in with his password. Each edition's fEnter derives from it and opens its
// own data (doLoadDATA): the server edition its database, the desktop edition its data file.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tv {

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    // Opens the data and fills the operator list. When the clerk gives up, the window is closed
    // and the main window's bUnload is set.
    virtual void doLoadDATA() = 0;

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboCZY = nullptr;
    QLineEdit* txtId = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cboCZY_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    // `listWidth` is the least width of the operator list.
    LoginWindow(int listWidth, QWidget* parent);

    // Lists the operators of the data just opened; none is chosen, so OK waits for a choice.
    void fillOperators();
    // Closes the window and has the main window end the program.
    void giveUp();

    // Runs the option chosen beside the login, for an operator whose password was accepted;
    // false when the option is to log in.
    virtual bool runOption(const QString& name, const QString& password);
    // The operator is logged in; the window is about to close.
    virtual void loggedIn() {}

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void reject() override; // Esc and the close box: as Cancel

    // The window's layout: the operator frame and the button column side by side on top.
    QVBoxLayout* layout_ = nullptr;
    QVBoxLayout* buttons_ = nullptr;

private:
    bool findOperator(const QString& name);
};

} // namespace tv
