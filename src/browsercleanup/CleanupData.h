#pragma once

// The data documents of the clean-up requests: removal items for add-ons and protectors, the enable or disable
// document of one add-on, and the check of a clean-up reply.

#include <string>

#include "browsercleanup/JsonDocument.h"

namespace browsercleanup {

// From an add-on record of a scan result: "internal_id", "items.<browser>" = its id, an empty "protector_path"
// ("null" for what the record lacks).
JsonTree MakePluginRemovalItem(const JsonTree& plugin);
// From a protector record: "internal_id", empty "items", and "protector_path" = its paths without double quotes,
// joined with ",".
JsonTree MakeProtectorRemovalItem(const JsonTree& protector);
// {"enable" or "disable": [{"browser", "extension_id"}]}.
JsonTree MakeEnableDisableData(bool enable, const std::u16string& browser, const std::u16string& pluginId);
// Throws BrowserException with the reply's "Results.RemovePluginCleanupAppReturned" when it is a failure code of
// the service (5000 to 10020); any other value, or none, is success.
void CheckCleanupReply(const JsonTree& reply);

}  // namespace browsercleanup
