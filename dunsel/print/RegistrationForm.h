#pragma once
// The desktop's registration form (layout 1): a framed card of 100 by 50 mm with the account's
// name, cable and broadband numbers, charge level, installation date, address, installation fee,
// telephone and the date of issue.

namespace tv::dunsel {

// Draws one card on the current drawing target from the job's values (name, cable number,
// broadband number, broadband IP, charge level, installation date, address, installation fee,
// telephone, date). Overprint mode draws the values only, at the same places.
void PrintUserCard();

} // namespace tv::dunsel
