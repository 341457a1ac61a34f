/*
 * Holds the one ReportHooks object its callers share, built on first use.
 */
#include "ReportHooks.h"

namespace tv::fees {

ReportHooks& reportHooks()
{
    static ReportHooks h;
    return h;
}

} // namespace tv::fees
