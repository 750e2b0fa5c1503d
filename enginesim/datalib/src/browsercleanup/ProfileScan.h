#pragma once

// What the service reads of one browser profile, and its answers to the changes it makes there.

#include <string>
#include <vector>

#include <json/json.h>

namespace enginesim::browsercleanup {

struct AddOn {
  std::string id;
  std::string name;
  bool enabled = true;
  // The Windows path of the icon; empty when there is none.
  std::string icon;
};

struct ProfileScan {
  // False when the profile's add-on list could not be read; the profile is then left out.
  bool readable = false;
  std::vector<AddOn> addOns;
  // The search providers by id (their `short_name`); an object, null when the browser lists none.
  Json::Value searchProviders;
  // The hosts of the settings a hijacker changes: the default search provider's and the home page's.
  std::vector<std::string> settingHosts;
};

// The service's answers to one item of a Cleanup request.
inline constexpr int kCleanupDone = 0;
inline constexpr int kBrowserRunning = 5001;
inline constexpr int kFileNotChanged = 5002;

// The reset mask's bits.
inline constexpr unsigned kResetSearchProvider = 0x1;
inline constexpr unsigned kResetHomePages = 0x2;
inline constexpr unsigned kResetCookies = 0x4;
inline constexpr unsigned kResetHistory = 0x8;

}  // namespace enginesim::browsercleanup
