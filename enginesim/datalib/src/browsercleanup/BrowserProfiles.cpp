/*
 * Turns a browser key into the profiles present on disk. The key selects a fixed Windows folder,
 * which is mapped to the host; the browser's own list in that folder then names candidates, and
 * ProfileAt drops those that are not plain, confined folders. Nothing is cached, so each lookup
 * reads the list again and reflects the current state of the disk. An unknown key or a missing
 * browser folder gives an empty result, not an error.
 */
#include "BrowserProfiles.h"

#include <algorithm>
#include <sstream>

#include <json/json.h>

#include "ProfileFiles.h"

namespace enginesim::browsercleanup {
namespace {

namespace stdfs = std::filesystem;

// Does not follow links. Lock files may be symbolic links whose target is no file, as Chromium's
// "SingletonLock" is on Linux, and following them would report a held lock as absent.
bool Exists(const stdfs::path& host) {
  std::error_code error;
  return stdfs::exists(stdfs::symlink_status(host, error));
}

// A profile folder the browser's folder really holds: a plain folder reached without links.
std::optional<BrowserProfile> ProfileAt(const std::string& browser, const stdfs::path& browserFolder,
                                        const stdfs::path& folder) {
  if (!IsConfined(folder, browserFolder) || folder.lexically_normal() == browserFolder.lexically_normal() ||
      !IsPlainFolder(folder)) {
    return std::nullopt;
  }
  std::string name = folder.lexically_normal().lexically_relative(browserFolder.lexically_normal()).generic_string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return BrowserProfile{browser, name, folder.lexically_normal(), browserFolder};
}

stdfs::path RelativePath(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return stdfs::path(text);
}

bool HasParentStep(const stdfs::path& relative) {
  return std::any_of(relative.begin(), relative.end(), [](const stdfs::path& part) { return part == ".."; });
}

std::vector<BrowserProfile> ChromiumProfiles(const std::string& browser, const stdfs::path& folder) {
  std::vector<std::string> names;
  if (const std::optional<Json::Value> localState = ReadJsonFile(folder / "Local State", kSettingsFileMaxBytes)) {
    const Json::Value& cache = (*localState)["profile"]["info_cache"];
    if (cache.isObject()) {
      names = cache.getMemberNames();
    }
  }
  // Also reached when "info_cache" is there but empty.
  if (names.empty()) {
    names.push_back("Default");
  }
  std::vector<BrowserProfile> profiles;
  for (const std::string& name : names) {
    const stdfs::path relative = RelativePath(name);
    // A Chromium profile is a single folder directly below the browser's: "Profile 1" passes,
    // while "a\b" has two parts and is skipped, as are absolute names and "..".
    if (relative.empty() || relative.is_absolute() || HasParentStep(relative) ||
        std::distance(relative.begin(), relative.end()) != 1) {
      continue;
    }
    if (std::optional<BrowserProfile> profile = ProfileAt(browser, folder, folder / relative)) {
      profiles.push_back(std::move(*profile));
    }
  }
  return profiles;
}

// Strips '\r' as well, because std::getline cuts at '\n' and would leave it at the end of lines
// from a CRLF file.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  const size_t last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

struct IniProfile {
  std::string path;
  bool relative = true;
};

// The [Profile<n>] sections of "profiles.ini", in file order.
std::vector<IniProfile> ReadProfilesIni(const std::string& text) {
  // inProfile becomes true together with emplace_back, so profiles.back() is valid wherever a key
  // is stored. Any other section header switches it off, and keys there are ignored. An entry
  // counts as relative unless "IsRelative" is exactly "0".
  std::vector<IniProfile> profiles;
  bool inProfile = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = Trimmed(line);
    if (line.starts_with("[")) {
      inProfile = line.starts_with("[Profile");
      if (inProfile) {
        profiles.emplace_back();
      }
      continue;
    }
    const size_t equals = line.find('=');
    if (!inProfile || equals == std::string::npos) {
      continue;
    }
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    if (key == "Path") {
      profiles.back().path = value;
    } else if (key == "IsRelative") {
      profiles.back().relative = value != "0";
    }
  }
  return profiles;
}

std::vector<BrowserProfile> FirefoxProfiles(const stdfs::path& folder) {
  const std::optional<std::string> ini = ReadTextFile(folder / "profiles.ini", kSettingsFileMaxBytes);
  std::vector<BrowserProfile> profiles;
  if (!ini) {
    return profiles;
  }
  for (const IniProfile& entry : ReadProfilesIni(*ini)) {
    std::optional<stdfs::path> host;
    if (entry.relative) {
      const stdfs::path relative = RelativePath(entry.path);
      // An entry without "Path" is dropped here, since its relative path is empty.
      if (!relative.empty() && !relative.is_absolute() && !HasParentStep(relative)) {
        host = folder / relative;
      }
    } else {
      host = HostPath(entry.path);
    }
    // An absolute entry is checked against its own parent folder, which would leave just the last
    // folder as its name. The full path from the file replaces that name, so equal folder names in
    // different places stay distinct for FindProfile.
    std::optional<BrowserProfile> profile =
        host ? ProfileAt(kFirefox, entry.relative ? folder : host->parent_path(), *host) : std::nullopt;
    if (profile && !entry.relative) {
      profile->name = entry.path;
    }
    if (profile) {
      profiles.push_back(std::move(*profile));
    }
  }
  return profiles;
}

}  // namespace

const std::vector<std::string>& BrowserKeys() {
  static const std::vector<std::string> keys{kChrome, kChromium, kFirefox};
  return keys;
}

bool IsChromiumFamily(const std::string& browser) { return browser == kChrome || browser == kChromium; }

std::optional<stdfs::path> BrowserFolder(const std::string& browser) {
  if (browser == kChrome) {
    return HostPath(u"C:\\Users\\user\\AppData\\Local\\Google\\Chrome\\User Data");
  }
  if (browser == kChromium) {
    return HostPath(u"C:\\Users\\user\\AppData\\Local\\Chromium\\User Data");
  }
  if (browser == kFirefox) {
    return HostPath(u"C:\\Users\\user\\AppData\\Roaming\\Mozilla\\Firefox");
  }
  return std::nullopt;
}

std::vector<BrowserProfile> FindProfiles(const std::string& browser) {
  const std::optional<stdfs::path> folder = BrowserFolder(browser);
  if (!folder || !IsPlainFolder(*folder)) {
    return {};
  }
  return IsChromiumFamily(browser) ? ChromiumProfiles(browser, *folder) : FirefoxProfiles(*folder);
}

// Matches the name exactly, case and backslashes included. Moving the profile out is fine, as the
// vector is a temporary that lives for the loop.
std::optional<BrowserProfile> FindProfile(const std::string& browser, const std::string& name) {
  for (BrowserProfile& profile : FindProfiles(browser)) {
    if (profile.name == name) {
      return std::move(profile);
    }
  }
  return std::nullopt;
}

// Chromium's lock lies in the browser's folder, so one running instance marks all its profiles as
// in use. Firefox locks each profile separately.
bool IsProfileInUse(const BrowserProfile& profile) {
  if (IsChromiumFamily(profile.browser)) {
    return Exists(profile.browserFolder / "SingletonLock");
  }
  return Exists(profile.folder / "lock") || Exists(profile.folder / "parent.lock");
}

}  // namespace enginesim::browsercleanup
