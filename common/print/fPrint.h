#pragma once
// The preview-and-adjust window "资料打印": the current print job on a sheet a third of the
// printer page, with the layout's margins, scale and overprint mode, printing and printer set-up.
// One window for the program; it works from the drawing state (basPrintTv) alone and writes the
// layout's settings when it closes.

#include "PrintSurface.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tv {

// A spinner tied to a read-only box: each step changes the number shown in the box by the
// increment, within the limits, and then announces the change.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    void setBuddy(QLineEdit* box) { buddy_ = box; }
    void setRange(int min, int max) { min_ = min, max_ = max; }
    void setIncrement(int inc) { inc_ = inc; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int increment() const { return inc_; }
    // One step up (+1) or down (-1); does nothing at a limit.
    void step(int direction);

signals:
    void changed();

private:
    QLineEdit* buddy_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int min_ = 0, max_ = 100, inc_ = 1;
};

class fPrint : public QWidget {
    Q_OBJECT
public:
    // The window of the program when it is loaded, else nullptr.
    static fPrint* instance();
    // Loads the window if needed (filling its boxes from the drawing state) or, when it is
    // already open, fills its boxes again from the layout now in the drawing state; shows it
    // maximised and sizes the sheet.
    static void doSetup();

    // Sizes and centres the sheet for the printer's page, sets the preview scale, repaints.
    void ResizePaper();
    // Writes the current layout's settings.
    void SaveSet();

    QGroupBox* Frame1;
    QLabel* Label3;
    QLineEdit* txtTop;
    UpDown* UpDown3;
    QLabel* Label4;
    QLineEdit* txtLeft;
    UpDown* UpDown4;
    QLabel* Label1;
    QLineEdit* txtBi;
    UpDown* UpdBi;
    QCheckBox* cekTaoDa;
    QCheckBox* cekSale;
    QPushButton* cmdPrint;
    QPushButton* cmdSetup;
    QPushButton* cmdClose;
    QWidget* Picture1; // grey area holding the sheet
    QWidget* picP;     // the sheet

    // What the sheet drew at its last paint.
    const DeviceSurface& sheetSurface() const { return sheet_; }

    ~fPrint() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    explicit fPrint(QWidget* parent);
    void fillFromState();
    void printClicked();
    void setupClicked();
    friend class PreviewSheet;
    friend class PreviewArea;

    DeviceSurface sheet_;
    bool resizeOnNextResize_ = false;
};

} // namespace tv
