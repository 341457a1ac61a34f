#pragma once
// The desktop edition's receipt (收费专用收据), print layout 3: drawn at its fixed positions on
// the current drawing target from the job's values (1 用户编号, 2 收费编号, 3 address, 4 level,
// 5 amount in capitals, 6 amount in figures, 7 remark, 8 operator, then item text and amount
// pairs). In overprint mode only the values, the header line and the date are drawn.

namespace tv::dunsel {

void PrintPayReceipt();

} // namespace tv::dunsel
