/*
 * Reads and edits a Chromium profile: its two JSON preference files, its SQLite databases and its
 * "Extensions" folder. Scanning merges the add-ons of both preference files and derives the hosts
 * of the search and home page settings. Edits load the JSON documents, mark the changed ones and
 * write those back, so an unmarked document stays as it is on disk. The functions that change a
 * profile first check IsProfileInUse, and a status other than kCleanupDone stops the steps that
 * follow.
 */
#include "ChromiumProfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <random>
#include <set>

#include "ExtensionManifest.h"
#include "ProfileFiles.h"
#include "SqliteDatabase.h"
#include "machine/Prefix.h"

namespace enginesim::browsercleanup {
namespace {

namespace stdfs = std::filesystem;

// The order matters: "Preferences" comes first, so an add-on found in both files is taken from
// there, and callers look for the general settings in the front document.
constexpr std::array<const char*, 2> kPreferenceFiles{"Preferences", "Secure Preferences"};
// Chromium's add-on locations that are not the user's to remove: component (5, 10) and policy (7, 9).
constexpr std::array<int, 4> kHiddenLocations{5, 7, 9, 10};

struct PreferenceFile {
  stdfs::path path;
  Json::Value document;
  bool changed = false;
};

// Leaves out a file that is missing, does not parse or holds no object. The front element may
// therefore be "Secure Preferences", which is why callers check its file name before using it.
std::vector<PreferenceFile> ReadPreferenceFiles(const BrowserProfile& profile) {
  std::vector<PreferenceFile> files;
  for (const char* name : kPreferenceFiles) {
    const stdfs::path path = profile.folder / name;
    if (std::optional<Json::Value> document = ReadJsonFile(path, kSettingsFileMaxBytes);
        document && document->isObject()) {
      files.push_back({path, std::move(*document)});
    }
  }
  return files;
}

// Stops at the first file that cannot be replaced; one written before it stays changed.
int WriteChanged(const std::vector<PreferenceFile>& files) {
  for (const PreferenceFile& file : files) {
    if (file.changed && !ReplaceJsonFile(file.path, file.document)) {
      return kFileNotChanged;
    }
  }
  return kCleanupDone;
}

// The add-on's entry in the file's settings; null when the file has none.
Json::Value* SettingsEntry(Json::Value& document, const std::string& id) {
  // The lookup goes through Member first because a non-const operator[] would create the missing
  // members in the document. The pointer refers into the document and is valid while the entry
  // stays there.
  const Json::Value& entry = Member(Member(Member(document, "extensions"), "settings"), id);
  return entry.isObject() ? &document["extensions"]["settings"][id] : nullptr;
}

bool IsHiddenLocation(const Json::Value& entry) {
  const Json::Value& location = Member(entry, "location");
  return location.isInt() &&
         std::find(kHiddenLocations.begin(), kHiddenLocations.end(), location.asInt()) != kHiddenLocations.end();
}

// An integer "state" decides alone. Without it the add-on is enabled when "disable_reasons" is
// absent, 0 or an empty array; 1 or [1] means disabled.
bool IsEnabled(const Json::Value& entry) {
  const Json::Value& state = Member(entry, "state");
  if (state.isInt()) {
    return state.asInt() == 1;
  }
  const Json::Value& reasons = Member(entry, "disable_reasons");
  return reasons.isNull() || (reasons.isInt() && reasons.asInt() == 0) || (reasons.isArray() && reasons.empty());
}

// The add-on's folder: "Extensions\<path>" for an installed one, its own folder in the prefix for an unpacked one.
std::optional<stdfs::path> AddOnFolder(const BrowserProfile& profile, const Json::Value& entry) {
  std::string path = TextOf(Member(entry, "path"));
  if (path.empty()) {
    return std::nullopt;
  }
  // A drive letter, as in "C:\ext\a", marks an unpacked add-on. It has to lie within the prefix.
  if (path.size() > 2 && path[1] == ':') {
    std::optional<stdfs::path> host = HostPath(path);
    return host && IsConfined(*host, machine::PrefixRoot()) ? host : std::nullopt;
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  const stdfs::path extensions = profile.folder / "Extensions";
  // relative_path() drops a leading slash; joining an absolute path would replace the "Extensions"
  // part altogether. Normalising resolves ".." steps before the confinement check, so "abc\1.0_0"
  // becomes "Extensions/abc/1.0_0".
  const stdfs::path folder = (extensions / stdfs::path(path).relative_path()).lexically_normal();
  return IsConfined(folder, extensions) ? std::optional(folder) : std::nullopt;
}

// The manifest on disk is preferred to the copy in the settings entry. With neither, or with an
// empty manifest name, the id serves as the name; an icon needs the add-on's folder.
AddOn ReadAddOn(const BrowserProfile& profile, const std::string& id, const Json::Value& entry) {
  AddOn addOn{id, id, IsEnabled(entry), {}};
  const std::optional<stdfs::path> folder = AddOnFolder(profile, entry);
  std::optional<Json::Value> manifest = folder ? ReadManifest(*folder) : std::nullopt;
  if (!manifest && Member(entry, "manifest").isObject()) {
    manifest = entry["manifest"];
  }
  if (manifest) {
    const std::string name = ManifestName(*manifest, folder.value_or(profile.folder));
    addOn.name = name.empty() ? id : name;
    addOn.icon = folder ? LargestIcon(*manifest, *folder) : std::string();
  }
  return addOn;
}

void AddSettingsAddOns(const BrowserProfile& profile, const Json::Value& document, std::set<std::string>& seen,
                       std::vector<AddOn>& addOns) {
  const Json::Value& settings = Member(Member(document, "extensions"), "settings");
  if (!settings.isObject()) {
    return;
  }
  for (const std::string& id : settings.getMemberNames()) {
    const Json::Value& entry = settings[id];
    // The insert comes last so that a hidden entry does not claim the id. An id already seen in an
    // earlier file is skipped.
    if (entry.isObject() && !IsHiddenLocation(entry) && seen.insert(id).second) {
      addOns.push_back(ReadAddOn(profile, id, entry));
    }
  }
}

struct Keyword {
  int64_t id = 0;
  std::string shortName;
  std::string url;
  std::string guid;
};

std::vector<Keyword> ReadKeywords(const BrowserProfile& profile) {
  std::vector<Keyword> keywords;
  std::optional<SqliteDatabase> database = SqliteDatabase::Open(profile.folder / "Web Data", false);
  if (!database || !IsPlainFile(profile.folder / "Web Data") || !database->HasTable("keywords")) {
    return keywords;
  }
  SqliteStatement rows = database->Prepare("SELECT * FROM keywords ORDER BY id");
  while (rows.Step()) {
    keywords.push_back({rows.Number("id"), rows.Text("short_name"), rows.Text("url"), rows.Text("sync_guid")});
  }
  return keywords;
}

// The full provider record wins over the GUID reference, which is why ResetSearchProvider has to
// remove that record.
std::string DefaultSearchUrl(const Json::Value& preferences, const std::vector<Keyword>& keywords) {
  const std::string overridden =
      TextOf(Member(Member(Member(preferences, "default_search_provider_data"), "template_url_data"), "url"));
  if (!overridden.empty()) {
    return overridden;
  }
  const std::string guid = TextOf(Member(Member(preferences, "default_search_provider"), "guid"));
  for (const Keyword& keyword : keywords) {
    // Without the empty check, an unset GUID would match the first keyword that has none.
    if (!guid.empty() && keyword.guid == guid) {
      return keyword.url;
    }
  }
  return {};
}

std::vector<std::string> SettingHosts(const Json::Value& preferences, const std::vector<Keyword>& keywords) {
  std::vector<std::string> hosts;
  if (const std::string search = UrlHost(DefaultSearchUrl(preferences, keywords)); !search.empty()) {
    hosts.push_back(search);
  }
  const bool newTabPage = FlagOf(Member(preferences, "homepage_is_newtabpage"));
  // A home page that is set but overridden by the new tab page is not in effect, so its host is
  // not judged.
  if (const std::string home = UrlHost(TextOf(Member(preferences, "homepage"))); !home.empty() && !newTabPage) {
    hosts.push_back(home);
  }
  return hosts;
}

// Drops all occurrences of the id. The flag is set but not cleared, so changes noted earlier for
// the same file survive.
void RemoveFromList(Json::Value& list, const std::string& id, bool& changed) {
  Json::Value kept(Json::arrayValue);
  for (const Json::Value& item : list) {
    if (item.isString() && item.asString() == id) {
      changed = true;
    } else {
      kept.append(item);
    }
  }
  list = kept;
}

std::string NewGuid() {
  std::random_device random;
  std::uniform_int_distribution<int> digit(0, 15);
  // The fixed 4 and 8 mark a random (version 4) GUID of the standard variant; just the x places
  // are filled.
  std::string guid = "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx";
  for (char& c : guid) {
    if (c == 'x') {
      c = "0123456789abcdef"[digit(random)];
    }
  }
  return guid;
}

// The keyword's sync GUID, given one when it has none.
std::optional<std::string> KeywordGuid(SqliteDatabase& database, const std::string& where, const std::string& value) {
  // The column name is joined into the SQL as it stands, so callers must pass a fixed name, as
  // they do with "id" and "keyword". The value is bound as a parameter.
  SqliteStatement row = database.Prepare("SELECT id, sync_guid FROM keywords WHERE " + where + " = ?1");
  if (!row.Bind(1, value) || !row.Step()) {
    return std::nullopt;
  }
  std::string guid = row.Text("sync_guid");
  if (guid.empty()) {
    guid = NewGuid();
    SqliteStatement update = database.Prepare("UPDATE keywords SET sync_guid = ?1 WHERE id = ?2");
    // Step() is true when a row comes back. An UPDATE returns none, so success here means Step()
    // is false and Failed() is false too.
    if (!update.Bind(1, guid) || !update.Bind(2, row.Number("id")) || update.Step() || update.Failed()) {
      return std::nullopt;
    }
  }
  return guid;
}

std::optional<std::string> InsertKeyword(SqliteDatabase& database, const Json::Value& provider) {
  const std::string guid = NewGuid();
  SqliteStatement insert =
      database.Prepare("INSERT INTO keywords (short_name, keyword, url, sync_guid) VALUES (?1, ?2, ?3, ?4)");
  if (!insert.Bind(1, TextOf(Member(provider, "short_name"))) || !insert.Bind(2, TextOf(Member(provider, "keyword"))) ||
      !insert.Bind(3, TextOf(Member(provider, "url"))) || !insert.Bind(4, guid) || insert.Step() || insert.Failed()) {
    return std::nullopt;
  }
  return guid;
}

// The GUID of the chosen keyword, else of the table's default provider (added when the profile lacks it); nothing
// when neither is there. `failed` tells a database that could not be changed.
std::optional<std::string> ChosenSearchGuid(const BrowserProfile& profile, const std::string& searchProviderId,
                                            const BackendTable& table, bool& failed) {
  const stdfs::path file = profile.folder / "Web Data";
  std::optional<SqliteDatabase> database =
      IsPlainFile(file) ? SqliteDatabase::Open(file, true) : std::optional<SqliteDatabase>();
  if (!database || !database->HasTable("keywords")) {
    return std::nullopt;
  }
  // Declared after the database, so it is destroyed first. The lookups may write a GUID or a new
  // row, and those changes are committed together at the end.
  SqliteTransaction transaction(*database);
  failed = !transaction.Begun();
  std::optional<std::string> guid;
  int64_t id = 0;
  const auto [end, error] =
      std::from_chars(searchProviderId.data(), searchProviderId.data() + searchProviderId.size(), id);
  // The id must parse whole: "7" looks up row 7, while "7a", an empty text or an id without a row
  // falls through to the table's default provider.
  if (!failed && !searchProviderId.empty() && error == std::errc() &&
      end == searchProviderId.data() + searchProviderId.size()) {
    guid = KeywordGuid(*database, "id", std::to_string(id));
  }
  const Json::Value& fallback = table.DefaultSearchProvider();
  const std::string keyword = TextOf(Member(fallback, "keyword"));
  if (!failed && !guid && !keyword.empty()) {
    guid = KeywordGuid(*database, "keyword", keyword);
    guid = guid ? guid : InsertKeyword(*database, fallback);
    // Once a default is named, finding or adding it must succeed; having no default at all is not
    // a failure.
    failed = !guid;
  }
  failed = failed || (guid && !transaction.Commit());
  return failed ? std::nullopt : guid;
}

int ResetSearchProvider(const BrowserProfile& profile, const std::string& searchProviderId, const BackendTable& table) {
  bool failed = false;
  const std::optional<std::string> guid = ChosenSearchGuid(profile, searchProviderId, table, failed);
  if (failed) {
    return kFileNotChanged;
  }
  std::vector<PreferenceFile> files = ReadPreferenceFiles(profile);
  // With nothing to point at, or no readable "Preferences", the reset counts as done and the
  // preferences stay as they are.
  if (!guid || files.empty() || files.front().path.filename() != "Preferences") {
    return kCleanupDone;
  }
  Json::Value& preferences = files.front().document;
  if (!Member(preferences, "default_search_provider").isObject()) {
    preferences["default_search_provider"] = Json::Value(Json::objectValue);
  }
  preferences["default_search_provider"]["guid"] = *guid;
  preferences.removeMember("default_search_provider_data");
  files.front().changed = true;
  return WriteChanged(files);
}

int ResetHomePages(const BrowserProfile& profile) {
  std::vector<PreferenceFile> files = ReadPreferenceFiles(profile);
  if (files.empty() || files.front().path.filename() != "Preferences") {
    return kCleanupDone;
  }
  Json::Value& preferences = files.front().document;
  Json::Value removed;
  for (const char* key : {"homepage", "homepage_is_newtabpage"}) {
    // The removal stands to the left of || on purpose: the other way round, once the flag is set,
    // short-circuiting would skip removing the next key.
    files.front().changed = preferences.removeMember(key, &removed) || files.front().changed;
  }
  if (Member(preferences, "session").isObject()) {
    for (const char* key : {"startup_urls", "restore_on_startup"}) {
      files.front().changed = preferences["session"].removeMember(key, &removed) || files.front().changed;
    }
  }
  return WriteChanged(files);
}

int ClearDatabase(const stdfs::path& file, const std::vector<std::string>& statements) {
  return ChangeDatabase(file, statements) ? kCleanupDone : kFileNotChanged;
}

// Walks all members and array items, so bookmarks in nested folders are found too. The set merges
// duplicate addresses.
void CollectBookmarkUrls(const Json::Value& node, std::set<std::string>& urls) {
  if (node.isObject()) {
    if (TextOf(Member(node, "type")) == "url") {
      urls.insert(TextOf(Member(node, "url")));
    }
    for (const std::string& name : node.getMemberNames()) {
      CollectBookmarkUrls(node[name], urls);
    }
  } else if (node.isArray()) {
    for (const Json::Value& child : node) {
      CollectBookmarkUrls(child, urls);
    }
  }
}

// Doubles single quotes, the SQL escape: it's becomes 'it''s'.
std::string SqlText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("''") : std::string(1, c);
  }
  return quoted + "'";
}

// Visits go; pages stay only where a bookmark keeps them.
int ClearChromiumHistory(const BrowserProfile& profile) {
  std::set<std::string> bookmarked;
  if (const std::optional<Json::Value> bookmarks = ReadJsonFile(profile.folder / "Bookmarks", kListFileMaxBytes)) {
    CollectBookmarkUrls(Member(*bookmarks, "roots"), bookmarked);
  }
  std::string kept;
  for (const std::string& url : bookmarked) {
    kept += (kept.empty() ? "" : ", ") + SqlText(url);
  }
  // Two bookmarks give NOT IN ('a', 'b'). With none the list is empty, which SQLite accepts, and
  // NOT IN () holds for each row, so all pages go.
  return ClearDatabase(profile.folder / "History",
                       {"DELETE FROM visits", "DELETE FROM urls WHERE url NOT IN (" + kept + ")"});
}

stdfs::path CookiesFile(const BrowserProfile& profile) {
  // The "Network" subfolder is tried first, and the profile's own folder is the fallback.
  const stdfs::path network = profile.folder / "Network" / "Cookies";
  return IsPlainFile(network) ? network : profile.folder / "Cookies";
}

}  // namespace

ProfileScan ScanChromiumProfile(const BrowserProfile& profile) {
  ProfileScan scan;
  const std::vector<PreferenceFile> files = ReadPreferenceFiles(profile);
  // "Secure Preferences" alone is not enough, because the search and home page settings are read
  // from "Preferences". The returned scan is not marked readable.
  if (files.empty() || files.front().path.filename() != "Preferences") {
    return scan;
  }
  scan.readable = true;
  std::set<std::string> seen;
  for (const PreferenceFile& file : files) {
    AddSettingsAddOns(profile, file.document, seen, scan.addOns);
  }
  const std::vector<Keyword> keywords = ReadKeywords(profile);
  scan.searchProviders = Json::Value(Json::objectValue);
  for (const Keyword& keyword : keywords) {
    // The row id is the key here, and ChosenSearchGuid takes the same id back as searchProviderId.
    scan.searchProviders[std::to_string(keyword.id)] = keyword.shortName;
  }
  scan.settingHosts = SettingHosts(files.front().document, keywords);
  return scan;
}

int RemoveChromiumAddOn(const BrowserProfile& profile, const std::string& id) {
  if (IsProfileInUse(profile)) {
    return kBrowserRunning;
  }
  // The id becomes a folder name below, so it is checked before any file is touched; a refused id
  // counts as done.
  if (!IsPlainId(id)) {
    return kCleanupDone;
  }
  std::vector<PreferenceFile> files = ReadPreferenceFiles(profile);
  for (PreferenceFile& file : files) {
    if (SettingsEntry(file.document, id) != nullptr) {
      file.document["extensions"]["settings"].removeMember(id);
      file.changed = true;
    }
    for (const char* list : {"toolbar", "pinned_extensions"}) {
      if (Member(Member(file.document, "extensions"), list).isArray()) {
        RemoveFromList(file.document["extensions"][list], id, file.changed);
      }
    }
  }
  // The preferences are written before the folder is deleted. If writing fails, the add-on's files
  // are still there and match its entry.
  if (const int written = WriteChanged(files); written != kCleanupDone) {
    return written;
  }
  const stdfs::path extensions = profile.folder / "Extensions";
  const stdfs::path folder = extensions / id;
  std::error_code error;
  if (!stdfs::exists(stdfs::symlink_status(folder, error))) {
    return kCleanupDone;
  }
  return RemoveConfined(folder, extensions) ? kCleanupDone : kFileNotChanged;
}

// Changes the first file that has the entry and stops, in the same file order the scan uses. An id
// found in neither file changes nothing and counts as done. IsEnabled reads back the values
// written here.
int EnableChromiumAddOn(const BrowserProfile& profile, const std::string& id, bool enable) {
  if (IsProfileInUse(profile)) {
    return kBrowserRunning;
  }
  std::vector<PreferenceFile> files = ReadPreferenceFiles(profile);
  for (PreferenceFile& file : files) {
    Json::Value* entry = SettingsEntry(file.document, id);
    if (entry == nullptr) {
      continue;
    }
    (*entry)["state"] = enable ? 1 : 0;
    if (enable) {
      entry->removeMember("disable_reasons");
    } else {
      (*entry)["disable_reasons"] = 1;
    }
    file.changed = true;
    break;
  }
  return WriteChanged(files);
}

int ResetChromiumProfile(const BrowserProfile& profile, unsigned mask, const std::string& searchProviderId,
                         const BackendTable& table) {
  if (IsProfileInUse(profile)) {
    return kBrowserRunning;
  }
  // The bits are handled in a fixed order, each step running only if those before it succeeded.
  // After a failure the finished steps stay applied, and bits not tested here have no effect.
  int status = kCleanupDone;
  if ((mask & kResetSearchProvider) != 0) {
    status = ResetSearchProvider(profile, searchProviderId, table);
  }
  if (status == kCleanupDone && (mask & kResetHomePages) != 0) {
    status = ResetHomePages(profile);
  }
  if (status == kCleanupDone && (mask & kResetCookies) != 0) {
    status = ClearDatabase(CookiesFile(profile), {"DELETE FROM cookies"});
  }
  if (status == kCleanupDone && (mask & kResetHistory) != 0) {
    status = ClearChromiumHistory(profile);
  }
  return status;
}

}  // namespace enginesim::browsercleanup
