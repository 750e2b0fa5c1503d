/*
 * Lists, removes, switches and resets what a Firefox profile holds, working directly on its files.
 * The add-on functions share ReadAddOnList, which parses extensions.json and keeps the path beside
 * the document, so that a change is made in memory and the whole document written back. Home page
 * settings are lines of prefs.js, while cookies and history are rows deleted through
 * ChangeDatabase. The functions that change something first ask IsProfileInUse and touch nothing
 * when it answers true; the scan does not ask.
 */
#include "FirefoxProfile.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "BackendTable.h"
#include "ExtensionManifest.h"
#include "ProfileFiles.h"
#include "SqliteDatabase.h"

namespace enginesim::browsercleanup {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kHomePagePreference = "browser.startup.homepage";
constexpr const char* kStartPagePreference = "browser.startup.page";

bool IsProfileExtension(const Json::Value& addOn) {
  const std::string location = TextOf(Member(addOn, "location"));
  return TextOf(Member(addOn, "type")) == "extension" && (location.empty() || location == "app-profile");
}

AddOn ReadAddOn(const BrowserProfile& profile, const Json::Value& entry) {
  const std::string id = TextOf(Member(entry, "id"));
  // A boolean "active" decides; without one the add-on counts as enabled unless the user disabled
  // it. The name is taken from the entry, then from the manifest, and last from the id.
  const Json::Value& active = Member(entry, "active");
  AddOn addOn{id,
              TextOf(Member(Member(entry, "defaultLocale"), "name")),
              active.isBool() ? active.asBool() : !FlagOf(Member(entry, "userDisabled")),
              {}};
  // An unpacked add-on has its folder and manifest; a packed .xpi shows no icon.
  const stdfs::path folder = profile.folder / "extensions" / id;
  // The id is tested before the disk is, since a separator in it would point the path elsewhere.
  if (IsPlainId(id) && IsPlainFolder(folder)) {
    if (const std::optional<Json::Value> manifest = ReadManifest(folder)) {
      addOn.icon = LargestIcon(*manifest, folder);
      addOn.name = addOn.name.empty() ? ManifestName(*manifest, folder) : addOn.name;
    }
  }
  addOn.name = addOn.name.empty() ? id : addOn.name;
  return addOn;
}

// The value of a `user_pref("<name>", "<value>");` line; empty when there is none.
std::string PreferenceText(const std::string& prefs, const std::string& name) {
  const std::string opening = "user_pref(\"" + name + "\",";
  std::istringstream lines(prefs);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(opening)) {
      continue;
    }
    // The search starts behind the opening, so the quotes around the name are not found again. A
    // value written "a|b" comes back without its quotes, and an unquoted number gives an empty
    // text.
    const size_t first = line.find('"', opening.size());
    const size_t last = line.rfind('"');
    return first == std::string::npos || last <= first ? std::string() : line.substr(first + 1, last - first - 1);
  }
  return {};
}

struct AddOnList {
  stdfs::path path;
  Json::Value document;
};

std::optional<AddOnList> ReadAddOnList(const BrowserProfile& profile) {
  const stdfs::path path = profile.folder / "extensions.json";
  std::optional<Json::Value> document = ReadJsonFile(path, kListFileMaxBytes);
  if (!document || !Member(*document, "addons").isArray()) {
    return std::nullopt;
  }
  return AddOnList{path, std::move(*document)};
}

int RemovePreferenceLines(const BrowserProfile& profile, std::initializer_list<const char*> names) {
  const stdfs::path path = profile.folder / "prefs.js";
  const std::optional<std::string> prefs = ReadTextFile(path, kSettingsFileMaxBytes);
  if (!prefs) {
    return kCleanupDone;
  }
  std::string kept;
  bool changed = false;
  std::istringstream lines(*prefs);
  for (std::string line; std::getline(lines, line);) {
    const bool drop = std::any_of(names.begin(), names.end(), [&](const char* name) {
      // The closing quote and comma belong to the match, so a preference whose name merely begins
      // the same way is kept.
      return line.starts_with("user_pref(\"" + std::string(name) + "\",");
    });
    changed = changed || drop;
    kept += drop ? std::string() : line + "\n";
  }
  return !changed || ReplaceTextFile(path, kept) ? kCleanupDone : kFileNotChanged;
}

int ClearDatabase(const stdfs::path& file, const std::vector<std::string>& statements) {
  return ChangeDatabase(file, statements) ? kCleanupDone : kFileNotChanged;
}

}  // namespace

ProfileScan ScanFirefoxProfile(const BrowserProfile& profile) {
  ProfileScan scan;
  const stdfs::path list = profile.folder / "extensions.json";
  std::error_code error;
  // A profile without extensions.json counts as readable with no add-ons, while a list that exists
  // but cannot be parsed leaves `readable` false.
  const bool fresh = !stdfs::exists(stdfs::symlink_status(list, error));
  const std::optional<AddOnList> addOns = fresh ? std::nullopt : ReadAddOnList(profile);
  if (!fresh && !addOns) {
    return scan;
  }
  scan.readable = true;
  if (addOns) {
    for (const Json::Value& entry : addOns->document["addons"]) {
      if (IsProfileExtension(entry) && !TextOf(Member(entry, "id")).empty()) {
        scan.addOns.push_back(ReadAddOn(profile, entry));
      }
    }
  }
  if (const std::optional<std::string> prefs = ReadTextFile(profile.folder / "prefs.js", kSettingsFileMaxBytes)) {
    // Several home pages are separated by "|"; the first is the one shown.
    const std::string home = PreferenceText(*prefs, kHomePagePreference);
    if (const std::string host = UrlHost(home.substr(0, home.find('|'))); !host.empty()) {
      scan.settingHosts.push_back(host);
    }
  }
  return scan;
}

int RemoveFirefoxAddOn(const BrowserProfile& profile, const std::string& id) {
  if (IsProfileInUse(profile)) {
    return kBrowserRunning;
  }
  // The id is joined into the paths deleted below, so one that is not a plain name ends here.
  if (!IsPlainId(id)) {
    return kCleanupDone;
  }
  if (std::optional<AddOnList> list = ReadAddOnList(profile)) {
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& entry : list->document["addons"]) {
      if (TextOf(Member(entry, "id")) != id) {
        kept.append(entry);
      }
    }
    // Equal sizes mean no entry had the id, and nothing is written. The list goes before the
    // files, so a failed write returns with the add-on's files still in place.
    if (kept.size() != list->document["addons"].size()) {
      list->document["addons"] = kept;
      if (!ReplaceJsonFile(list->path, list->document)) {
        return kFileNotChanged;
      }
    }
  }
  const stdfs::path extensions = profile.folder / "extensions";
  // Packed and unpacked forms are both tried, and one that is absent is no failure. symlink_status
  // also sees a link whose target is gone.
  for (const stdfs::path& installed : {extensions / (id + ".xpi"), extensions / id}) {
    std::error_code error;
    if (stdfs::exists(stdfs::symlink_status(installed, error)) && !RemoveConfined(installed, extensions)) {
      return kFileNotChanged;
    }
  }
  return kCleanupDone;
}

int EnableFirefoxAddOn(const BrowserProfile& profile, const std::string& id, bool enable) {
  if (IsProfileInUse(profile)) {
    return kBrowserRunning;
  }
  std::optional<AddOnList> list = ReadAddOnList(profile);
  if (!list) {
    return kCleanupDone;
  }
  for (Json::Value& entry : list->document["addons"]) {
    if (entry.isObject() && TextOf(Member(entry, "id")) == id) {
      entry["userDisabled"] = !enable;
      // An entry with appDisabled set stays inactive: enabling it gives userDisabled false and
      // active false.
      entry["active"] = enable && !FlagOf(Member(entry, "appDisabled"));
      return ReplaceJsonFile(list->path, list->document) ? kCleanupDone : kFileNotChanged;
    }
  }
  return kCleanupDone;
}

int ResetFirefoxProfile(const BrowserProfile& profile, unsigned mask) {
  if (IsProfileInUse(profile)) {
    return kBrowserRunning;
  }
  int status = kCleanupDone;
  if ((mask & kResetHomePages) != 0) {
    status = RemovePreferenceLines(profile, {kHomePagePreference, kStartPagePreference});
  }
  // Each later step runs only while the status is still kCleanupDone, so the answer is that of the
  // first failure.
  if (status == kCleanupDone && (mask & kResetCookies) != 0) {
    status = ClearDatabase(profile.folder / "cookies.sqlite", {"DELETE FROM moz_cookies"});
  }
  if (status == kCleanupDone && (mask & kResetHistory) != 0) {
    // Visits go first, then the places no bookmark points to. The inner IS NOT NULL matters: a
    // single NULL in the list would keep NOT IN from ever being true, and no place would be
    // deleted.
    status =
        ClearDatabase(profile.folder / "places.sqlite",
                      {"DELETE FROM moz_historyvisits",
                       "DELETE FROM moz_places WHERE id NOT IN (SELECT fk FROM moz_bookmarks WHERE fk IS NOT NULL)"});
  }
  return status;
}

}  // namespace enginesim::browsercleanup
