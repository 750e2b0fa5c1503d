#pragma once

// Where the browsers keep their profiles in the machine prefix, as a Windows installation keeps them: Chrome and
// Chromium list theirs in "Local State" (`profile.info_cache`, else "Default"), Firefox in "profiles.ini". Only
// profiles that exist, inside their browser's folder, are found.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace enginesim::browsercleanup {

inline constexpr const char* kChrome = "chrome";
inline constexpr const char* kChromium = "chromium";
inline constexpr const char* kFirefox = "firefox";

struct BrowserProfile {
  std::string browser;
  // The profile's folder relative to the browser's folder, with backslashes ("Default", "Profiles\x.default").
  std::string name;
  std::filesystem::path folder;
  std::filesystem::path browserFolder;
};

// The browser keys in the order answers list them.
const std::vector<std::string>& BrowserKeys();
bool IsChromiumFamily(const std::string& browser);
// The host folder of the browser's profiles; nothing for an unknown key or a folder the prefix cannot map.
std::optional<std::filesystem::path> BrowserFolder(const std::string& browser);
std::vector<BrowserProfile> FindProfiles(const std::string& browser);
// The profile of that browser and name, when it is one FindProfiles finds.
std::optional<BrowserProfile> FindProfile(const std::string& browser, const std::string& name);
// The browser runs on the profile: Chromium's "SingletonLock" in its folder, Firefox's "lock" or "parent.lock".
bool IsProfileInUse(const BrowserProfile& profile);

}  // namespace enginesim::browsercleanup
