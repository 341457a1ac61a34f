#pragma once
// The drawing state of the fixed-layout print engine and the layouts each edition hands it. One set of values for
// the whole program: a print job's SetInfo fills it, the layouts draw from it, and the preview
// window adjusts and prints from it until the next job replaces it.
//
// Positions are twips; one millimetre is 56.7 twips. Every offset, margin, font size and the
// outer box's line width are multiplied by the scale sngScale.

#include "PrintSurface.h"

#include <QString>
#include <QVariantList>
#include <map>
#include <memory>

namespace tv {

// The values of a print job, numbered from 1; shared between the job and the drawing state.
using PrintContent = std::shared_ptr<QVariantList>;

namespace basPrintTv {

extern PrintContent cPrintContent; // the values being drawn
extern int iPrintMode;             // the layout being drawn; names the settings section
extern PrintSurface* pPrintOut;    // where the layouts draw: the printer page or the preview sheet
extern float sngScale;             // S
extern float sngLeft;              // left margin, mm
extern float sngTop;               // top margin, mm (may be negative)
extern bool bTaoDa;                // overprint mode: values only, onto pre-printed stationery
extern bool bSale;                 // the "取消附加信息" switch; kept per layout, read by no layout
extern float sngBi;                // print scale, 1 = 100 %

// All of the drawing state at one moment, to be put back later.
struct DrawingState {
    PrintContent content;
    int mode = 0;
    PrintSurface* out = nullptr;
    float scale = 1, left = 10, top = 10;
    bool taoDa = false, sale = false;
    float bi = 1;

    static DrawingState current();
    void restore() const;
};

// The decimal text of a single-precision value as the settings hold it ("10", "12.5", "0.85").
QString singleText(float v);

// "Print" followed by the layout number.
QString settingsSection(int mode);
// Reads the five keys of the current layout's section. A stored value that is not a number (or,
// for the flags, neither a Boolean nor a number) falls back to its default; the clerk is told
// once per stored text.
void LoadPrintSettings();
// Writes the five keys of the current layout's section, as the preview window does on closing.
void SavePrintSettings();

// The text a value prints as (see printText); a position beyond the values fails (AppError 5).
QString item(int position);
int itemCount();

// The organisation name that the registration form and the move record print as their first
// line: the system title the clerks set in the system settings.
QString organisationName();

// The move record (layout 2), which both editions print.
void PrintMoveRecord();

// The layouts of an edition by number, and the one drawn for any other number. Each program sets
// its own once at start-up.
struct LayoutTable {
    std::map<int, void (*)()> byMode;
    void (*other)() = nullptr;
};
const LayoutTable& layouts();
void setLayouts(const LayoutTable& table);
// Draws the edition's layout of that number; a number the edition has no layout for fails (AppError).
void DrawLayout(int mode);

// Tests: forget which bad stored settings were already reported.
void forgetReportedSettings();

} // namespace basPrintTv
} // namespace tv
