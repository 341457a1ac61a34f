/*
 * Keeps one set of hooks, created empty on first use.
 */
#include "ReportHooks.h"

namespace tv::kalmor {

ReportHooks& reportHooks()
{
    static ReportHooks h;
    return h;
}

} // namespace tv::kalmor
