#pragma once
// The system printer of the program: one printer for the whole run, its page collected on a
// surface and sent when the document ends. A page that is thrown away (KillDoc) never reaches
// the printer, so a failed print leaves nothing behind for the next one.
//
// With no printer installed the printer writes PDF files; the file is asked for when a document
// ends, unless one was chosen in the printer dialog.
//
// The same printer serves list printing, which sets its own paper, margins and copies for each
// list. The forms keep the paper the clerk chose in the printer set-up (their stationery) and
// print one copy; what list printing set is put back after each form.

#include "PrintSurface.h"

#include <vector>

class QPrinter;

namespace tv {

class SystemPrinter {
public:
    static QPrinter& printer();
    // The printer set-up dialog on this printer; what the clerk chooses there is what the forms
    // print on. False when the dialog was cancelled.
    static bool setup();
    // The page being drawn; layouts draw on it, EndDoc sends it.
    static DeviceSurface& surface();
    // Sends the page drawn so far. Throws AppError when the printer cannot be opened (the page
    // is dropped) or ErrNo::Silent when the clerk declined to name a PDF file.
    static void EndDoc();
    // Sends these pages as one document, a page each (one file asked for when it is PDF).
    // Throws as EndDoc does; the page being drawn is left alone.
    static void EndDoc(const std::vector<DeviceSurface>& pages);
    // Drops the page drawn so far.
    static void KillDoc();
    // The paper the forms print on, in whole twips.
    static int pageWidthTwips();
    static int pageHeightTwips();
};

} // namespace tv
