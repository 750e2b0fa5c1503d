#pragma once

// A Chrome or Chromium profile: add-ons from `extensions.settings` of "Preferences" and "Secure Preferences"
// (component and policy add-ons left out), search providers from "Web Data", and the changes the service makes
// there. Chromium's own digests of the preference files are not recomputed.

#include <string>

#include "BackendTable.h"
#include "BrowserProfiles.h"
#include "ProfileScan.h"

namespace enginesim::browsercleanup {

ProfileScan ScanChromiumProfile(const BrowserProfile& profile);
// Each answers kCleanupDone (also for an add-on the profile does not have), kBrowserRunning or kFileNotChanged.
int RemoveChromiumAddOn(const BrowserProfile& profile, const std::string& id);
int EnableChromiumAddOn(const BrowserProfile& profile, const std::string& id, bool enable);
int ResetChromiumProfile(const BrowserProfile& profile, unsigned mask, const std::string& searchProviderId,
                         const BackendTable& table);

}  // namespace enginesim::browsercleanup
