#pragma once
// One print job of the fixed layouts. A caller makes a job for each print, sets the layout
// number and the values in the layout's order, calls SetInfo, then prints at once (doPrint) or
// opens the preview window (doSetup), and drops the job; the preview window goes on working
// from the drawing state (basPrintTv) after the job is gone.

#include "basPrintTv.h"

namespace tv {

class TblPrint {
public:
    int iPrintTvMode = 0;   // 1 registration form, 2 move record, 3 receipt, other: work order
    bool blnTaoDa = false;  // replaced by the layout's stored overprint setting in SetInfo
    PrintContent cContent = std::make_shared<QVariantList>(); // shared with the drawing state
    PrintSurface* pObj = nullptr; // where to draw when not printing
    bool bWithPrinter = false;    // draw on the system printer and end the document

    // Loads the job into the drawing state: effects, values, layout number, target, the
    // layout's stored settings, scale. Failures are thrown (AppError).
    void SetInfo();
    // SetInfo, draw, and end the printer document. A failure shows its description in a
    // critical box; a page partly drawn for the printer is thrown away. Printing on the printer
    // puts the drawing state back as it was, so an open preview keeps its own job.
    void doPrint(int iLeiXingMode);
    // Opens the preview window (or brings it back, showing this job's settings), maximised.
    void doSetup();
};

// A job of the given layout with these values, the way every window prints a form: SetInfo and
// the preview-and-adjust window (preview), or straight to the printer.
void printJob(int layout, const QVariantList& values, bool preview);
// Jobs of one layout straight to the printer as one document, a page each: one file to name when
// printing to PDF. A failure prints nothing and shows its description.
void printJobs(int layout, const QList<QVariantList>& jobs);

} // namespace tv
