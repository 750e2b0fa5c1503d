#pragma once

// The offer names pages and remote content use for partner products: "chrome" (1), "chrome-reactivate" (1, a
// reactivation), "gtoolbar" (3) and "dropbox" (6), compared exactly.

#include <string_view>

// False, with the id 0, for any other name; the reactivation flag is cleared first.
bool GetOfferProductId(std::u16string_view name, int& productId, bool& reactivation);
// The user's local application data holds a "Google\Chrome" folder; false when that folder cannot be looked up.
bool IsUserChromeFolderPresent();
