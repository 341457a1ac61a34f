#include "TblPrint.h"

#include "AppError.h"
#include "Dialogs.h"
#include "Effects.h"
#include "SystemPrinter.h"
#include "fPrint.h"

#include <optional>

namespace tv {

void TblPrint::SetInfo()
{
    using namespace basPrintTv;
    InitEffects();
    cPrintContent = cContent;
    iPrintMode = iPrintTvMode;
    bTaoDa = blnTaoDa;
    pPrintOut = bWithPrinter ? &SystemPrinter::surface() : pObj;
    LoadPrintSettings();
    sngScale = sngBi;
}

void TblPrint::doPrint(int)
{
    // A job sent straight to the printer leaves the drawing state as it found it: the preview
    // window may be open on another job, whose margins it adjusts and saves under that job's
    // layout when it closes.
    struct Keep {
        std::optional<basPrintTv::DrawingState> state;
        ~Keep()
        {
            if (state)
                state->restore();
        }
    } keep;
    if (bWithPrinter)
        keep.state = basPrintTv::DrawingState::current();
    try {
        SetInfo();
        if (bWithPrinter)
            SystemPrinter::KillDoc(); // start on a clean page
        basPrintTv::DrawLayout(iPrintTvMode);
        if (bWithPrinter)
            SystemPrinter::EndDoc();
    } catch (const AppError& e) {
        if (bWithPrinter)
            SystemPrinter::KillDoc();
        if (e.number() != ErrNo::Silent)
            msgBox(e.description(), Buttons::OK, Icon::Critical);
    }
}

void TblPrint::doSetup() { fPrint::doSetup(); }

void printJob(int layout, const QVariantList& values, bool preview)
{
    TblPrint job;
    *job.cContent = values;
    job.iPrintTvMode = layout;
    if (preview) {
        job.SetInfo();
        job.doSetup();
    } else {
        job.bWithPrinter = true;
        job.doPrint(0);
    }
}

void printJobs(int layout, const QList<QVariantList>& jobs)
{
    std::vector<DeviceSurface> pages;
    try {
        for (const QVariantList& values : jobs) {
            TblPrint job;
            *job.cContent = values;
            job.iPrintTvMode = layout;
            job.bWithPrinter = true;
            job.SetInfo();
            SystemPrinter::KillDoc();
            basPrintTv::DrawLayout(layout);
            pages.push_back(SystemPrinter::surface());
            SystemPrinter::KillDoc();
        }
        SystemPrinter::EndDoc(pages);
    } catch (const AppError& e) {
        SystemPrinter::KillDoc();
        if (e.number() != ErrNo::Silent)
            msgBox(e.description(), Buttons::OK, Icon::Critical);
    }
}

} // namespace tv
