#pragma once

// What the browser clean-up tells its service about this installation, kept in the clean-up key: the
// installation id (made once), the partner code and the debug flag. The readers never fail: a registry failure
// gives the default.

#include <string>

namespace browsercleanup {

// A new GUID in its 38-character braced form with upper-case digits; empty when none can be made.
std::u16string CreateGuidString();
// "BCU_GUID", made and stored the first time; one caller at a time reads or makes it.
std::u16string GetBcuGuid();
// "PartnerID", or "zemrobcl" when it is empty or missing.
std::u16string GetPartnerId();
// "Debug" is not 0.
bool IsDebugMode();

}  // namespace browsercleanup
