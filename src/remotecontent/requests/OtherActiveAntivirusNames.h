#pragma once

// The display names of the other anti-virus products whose protection is on, as Security Center lists
// them, joined by ","; refreshed at most once a day. Requests are built on the UI thread and on the engine's
// threads, so the text and its refresh time change under one lock.

#include <string>

// Refreshes the text when a day has passed since the last refresh, when the clock went back, or in the
// very second of the last refresh. A failed query keeps the previous text and waits a day all the same.
void GetOtherActiveAntivirusNames();
// The text as the last successful refresh left it; empty before the first.
std::u16string OtherActiveAntivirusNames();
