#pragma once
// The desktop's printed work order (layout 4): a framed form of 160 by 70 mm for the installers,
// with the order's 19 values, drawn at fixed positions for pre-printed stationery.

namespace tv::dunsel {

// Draws one work order on the current target from the job's values.
void PrintWorkOrder();

} // namespace tv::dunsel
