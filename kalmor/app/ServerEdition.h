#pragma once
// What the server edition hands the shared code at start-up: its printed layouts and the words
// its lists write for coded fields.

namespace tv::kalmor {

void installServerEdition();

} // namespace tv::kalmor
