#pragma once

// A Firefox profile: add-ons of type "extension" installed in the profile, from "extensions.json"; the home page
// from "prefs.js"; and the changes the service makes there. Firefox keeps its search engines compressed, so no
// search provider is listed or reset.

#include <string>

#include "BrowserProfiles.h"
#include "ProfileScan.h"

namespace enginesim::browsercleanup {

ProfileScan ScanFirefoxProfile(const BrowserProfile& profile);
// Each answers kCleanupDone (also for an add-on the profile does not have), kBrowserRunning or kFileNotChanged.
int RemoveFirefoxAddOn(const BrowserProfile& profile, const std::string& id);
int EnableFirefoxAddOn(const BrowserProfile& profile, const std::string& id, bool enable);
int ResetFirefoxProfile(const BrowserProfile& profile, unsigned mask);

}  // namespace enginesim::browsercleanup
