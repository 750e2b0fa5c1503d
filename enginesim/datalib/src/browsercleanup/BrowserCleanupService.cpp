/*
 * Answers one JSON request at a time: Handle checks its shape, runs the command and writes a
 * single-line JSON reply. Listing goes from browsers to profiles to scans and gives every add-on a
 * token; removal splits that token again and looks the profile up on disk. Clean-up items run in
 * order, and the first status other than kCleanupDone becomes the reply's code. The backend table,
 * loaded once in the constructor, supplies the ratings, the host verdicts and the protector paths
 * that may be removed. The client's log line is written after the command has run, so a refused
 * log path does not change the reply.
 */
#include "BrowserCleanupService.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>

#include "BrowserProfiles.h"
#include "ChromiumProfile.h"
#include "DefaultBrowser.h"
#include "FirefoxProfile.h"
#include "ProfileFiles.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim::browsercleanup {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kReturnCode = "RemovePluginCleanupAppReturned";
// An add-on's handle in the replies: browser, profile and id, which removal items bring back.
constexpr char kTokenSeparator = '|';

struct AddOnToken {
  std::string browser;
  std::string profile;
  std::string id;
};

// ReadToken splits at the first two separators, so the id may hold '|' itself, but the browser key
// and the profile name must not.
std::string MakeToken(const std::string& browser, const std::string& profile, const std::string& id) {
  return browser + kTokenSeparator + profile + kTokenSeparator + id;
}

// Needs two separators, else gives nothing. For "chrome|Default|abc" first is 6 and second is 14,
// so the parts are substr(0, 6), substr(7, 7) and substr(15). Empty parts are accepted here.
std::optional<AddOnToken> ReadToken(const std::string& token) {
  const size_t first = token.find(kTokenSeparator);
  const size_t second = first == std::string::npos ? first : token.find(kTokenSeparator, first + 1);
  if (second == std::string::npos) {
    return std::nullopt;
  }
  return AddOnToken{token.substr(0, first), token.substr(first + 1, second - first - 1), token.substr(second + 1)};
}

std::optional<Json::Value> ReadRequest(const std::string& text) {
  std::optional<Json::Value> request = outsidejson::ParseOutsideJson(text);
  if (!request || !request->isObject() || TextOf(Member(*request, "path")) != "BrowserCleanup" ||
      !Member(*request, "args").isObject()) {
    return std::nullopt;
  }
  return request;
}

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, value);
}

ProfileScan Scan(const BrowserProfile& profile) {
  return IsChromiumFamily(profile.browser) ? ScanChromiumProfile(profile) : ScanFirefoxProfile(profile);
}

Json::Value AddOnValue(const BrowserProfile& profile, const AddOn& addOn, const BackendTable& table) {
  Json::Value value(Json::objectValue);
  value["id"] = addOn.id;
  value["browser"] = profile.browser;
  value["name"] = addOn.name;
  value["is_enabled"] = addOn.enabled ? "true" : "false";
  value["profile"] = profile.name;
  value["internal_id"] = MakeToken(profile.browser, profile.name, addOn.id);
  if (!addOn.icon.empty()) {
    value["icon_url"] = addOn.icon;
  }
  const Json::Value& rating = table.Rating(profile.browser, addOn.id);
  for (const char* member : {"rating", "disallow_ignore"}) {
    if (!Member(rating, member).isNull()) {
      value[member] = TextOf(rating[member]);
    }
  }
  return value;
}

bool IsHijacked(const ProfileScan& scan, const BackendTable& table) {
  return std::any_of(scan.settingHosts.begin(), scan.settingHosts.end(),
                     [&](const std::string& host) { return !table.IsKnownGoodHost(host); });
}

bool AnyPathExists(const Json::Value& paths) {
  if (!paths.isArray()) {
    return false;
  }
  // symlink_status looks at the link itself, so a dangling link counts as present. A lookup error
  // gives an unknown status, for which exists() is false.
  return std::any_of(paths.begin(), paths.end(), [](const Json::Value& path) {
    const std::optional<stdfs::path> host = HostPath(TextOf(path));
    std::error_code error;
    return host && stdfs::exists(stdfs::symlink_status(*host, error));
  });
}

// Drops empty pieces: "a,,b" gives "a" and "b", and an empty text gives no paths. A comma always
// separates, even inside a file name.
std::vector<std::string> SplitPaths(const std::string& joined) {
  std::vector<std::string> paths;
  size_t start = 0;
  for (size_t comma = joined.find(','); start <= joined.size(); comma = joined.find(',', start)) {
    const std::string path = joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!path.empty()) {
      paths.push_back(path);
    }
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  return paths;
}

std::string LowerAscii(std::u16string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
  return crt::Utf16ToUtf8(text);
}

std::string TimeText() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  return text;
}

}  // namespace

// Members are initialised in declaration order, folders_ before table_. The table has to load from
// folders_.data, because the parameter has been moved from by then.
BrowserCleanupService::BrowserCleanupService(ServiceFolders folders, JournalSink journal)
    : folders_(std::move(folders)), journal_(std::move(journal)), table_(BackendTable::Load(folders_.data)) {}

DWORD BrowserCleanupService::Handle(const std::string& request, std::string& reply) {
  const std::optional<Json::Value> read = ReadRequest(request);
  if (!read) {
    return ERROR_INVALID_PARAMETER;
  }
  const Json::Value& args = (*read)["args"];
  const std::string command = TextOf(Member(args, "command"));
  Json::Value answer;
  if (command == "GetExtensions") {
    answer = GetExtensions();
  } else if (command == "Cleanup") {
    answer = Cleanup(args);
  } else if (command == "ReportChanges") {
    journal_("BrowserCleanup:ReportChanges(" + Compact(Member(args, "changedata")) + ")");
    answer["Results"] = Json::Value(Json::objectValue);
  }
  // Still null for an unknown command and for a Cleanup without data; both leave here unlogged,
  // with the reply untouched.
  if (answer.isNull()) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::string code = TextOf(Member(Member(answer, "Results"), kReturnCode));
  Log(args, command + " bcuclient=" + TextOf(Member(Member(args, "clientdata"), "bcuclient")) +
                (code.empty() ? "" : " -> " + code));
  reply = Compact(answer) + "\n";
  return ERROR_SUCCESS;
}

// Profiles of one browser share one entry under "toolbars", where the add-ons are told apart by
// "profile" and token. A browser without a readable profile gets no entry.
Json::Value BrowserCleanupService::GetExtensions() const {
  Json::Value reply(Json::objectValue);
  Json::Value& toolbars = reply["toolbars"] = Json::Value(Json::objectValue);
  const std::string defaultBrowser = DefaultBrowserKey();
  bool anyProfile = false;
  bool anyRead = false;
  for (const std::string& browser : BrowserKeys()) {
    Json::Value extensions(Json::arrayValue);
    Json::Value properties(Json::objectValue);
    bool read = false;
    bool hijacked = false;
    for (const BrowserProfile& profile : FindProfiles(browser)) {
      anyProfile = true;
      const ProfileScan scan = Scan(profile);
      if (!scan.readable) {
        continue;
      }
      read = true;
      for (const AddOn& addOn : scan.addOns) {
        extensions.append(AddOnValue(profile, addOn, table_));
      }
      if (!scan.searchProviders.empty() && !properties.isMember("SearchProvider")) {
        properties["SearchProvider"] = scan.searchProviders;
      }
      hijacked = hijacked || IsHijacked(scan, table_);
    }
    if (!read) {
      continue;
    }
    anyRead = true;
    properties["defaultBrowser"] = browser == defaultBrowser ? "true" : "false";
    // The verdict rests on the table, so without one the member is left out rather than answered
    // "false".
    if (table_.Present()) {
      properties["hijacked"] = hijacked ? "true" : "false";
    }
    toolbars[browser]["extensions"] = extensions;
    toolbars[browser]["properties"] = properties;
  }
  // "false" means that profiles were found but none could be read. Finding no profile at all still
  // counts as loaded, with empty toolbars.
  reply["Results"]["LoadExtensions"] = anyProfile && !anyRead ? "false" : "true";
  Json::Value& protectors = reply["protectorinfos"] = Json::Value(Json::arrayValue);
  if (table_.Protectors().isArray()) {
    for (const Json::Value& protector : table_.Protectors()) {
      if (AnyPathExists(Member(protector, "path"))) {
        protectors.append(protector);
      }
    }
  }
  if (table_.BackendData().isObject()) {
    reply["backenddata"] = table_.BackendData();
  }
  return reply;
}

// Removals come before resets, and the first failing status ends both loops while the items before
// it stay done. When "cleanupdata" is an object, "enabledisabledata" is not looked at. The null
// result makes Handle answer ERROR_INVALID_PARAMETER.
Json::Value BrowserCleanupService::Cleanup(const Json::Value& args) const {
  const Json::Value& cleanup = Member(args, "cleanupdata");
  const Json::Value& enableDisable = Member(args, "enabledisabledata");
  int status = kCleanupDone;
  if (cleanup.isObject()) {
    for (const char* list : {"remove", "reset"}) {
      const Json::Value& items = Member(cleanup, list);
      for (Json::ArrayIndex index = 0; items.isArray() && index < items.size() && status == kCleanupDone; ++index) {
        status = list == std::string("remove") ? RemoveItem(items[index]) : ResetItem(items[index]);
      }
    }
  } else if (enableDisable.isObject()) {
    status = EnableDisable(enableDisable);
  } else {
    return Json::Value();
  }
  Json::Value reply;
  reply["Results"][kReturnCode] = std::to_string(status);
  return reply;
}

int BrowserCleanupService::RemoveItem(const Json::Value& item) const {
  if (!TextOf(Member(item, "protector_path")).empty()) {
    return RemoveProtector(item);
  }
  return RemoveAddOn(TextOf(Member(item, "internal_id")));
}

// The token's profile text is compared with the profiles found on disk and does not become a path
// itself. A malformed token or a profile that has gone is journaled and counts as done, so the
// remaining items still run.
int BrowserCleanupService::RemoveAddOn(const std::string& internalId) const {
  const std::optional<AddOnToken> token = ReadToken(internalId);
  const std::optional<BrowserProfile> profile = token ? FindProfile(token->browser, token->profile) : std::nullopt;
  if (!profile) {
    journal_("BrowserCleanup:Skipped(" + internalId + ")");
    return kCleanupDone;
  }
  return IsChromiumFamily(profile->browser) ? RemoveChromiumAddOn(*profile, token->id)
                                            : RemoveFirefoxAddOn(*profile, token->id);
}

// Only files both the request and the table name for the protector are removed.
int BrowserCleanupService::RemoveProtector(const Json::Value& item) const {
  // An empty id matches no protector. The first table entry with this id and a path array is used,
  // and later ones are not reached.
  const std::string internalId = TextOf(Member(item, "internal_id"));
  const Json::Value& protectors = table_.Protectors();
  for (Json::ArrayIndex index = 0; protectors.isArray() && index < protectors.size(); ++index) {
    const Json::Value& protector = protectors[index];
    if (internalId.empty() || TextOf(Member(protector, "internalId")) != internalId ||
        !Member(protector, "path").isArray()) {
      continue;
    }
    for (const std::string& path : SplitPaths(TextOf(Member(item, "protector_path")))) {
      const Json::Value& known = protector["path"];
      // The requested text must equal a table path exactly, case included. Any other path is
      // journaled and the loop goes on to the next.
      const bool listed =
          std::any_of(known.begin(), known.end(), [&](const Json::Value& p) { return TextOf(p) == path; });
      const std::optional<stdfs::path> host = listed ? HostPath(path) : std::nullopt;
      std::error_code error;
      if (!host) {
        journal_("BrowserCleanup:Refused(" + path + ")");
      } else if (stdfs::exists(stdfs::symlink_status(*host, error)) && !RemoveConfined(*host, host->parent_path())) {
        return kFileNotChanged;
      }
    }
    return kCleanupDone;
  }
  journal_("BrowserCleanup:Skipped(" + internalId + ")");
  return kCleanupDone;
}

// Applies one decimal mask to the browser's profiles until one fails. The whole text must parse:
// "12" gives 12, while "12x", "-1" and an empty text reset nothing and count as done.
int BrowserCleanupService::ResetItem(const Json::Value& item) const {
  const std::string browser = TextOf(Member(item, "browser"));
  const std::string maskText = TextOf(Member(item, "elements_to_reset"));
  unsigned mask = 0;
  const auto [end, error] = std::from_chars(maskText.data(), maskText.data() + maskText.size(), mask);
  if (error != std::errc() || end != maskText.data() + maskText.size()) {
    return kCleanupDone;
  }
  for (const BrowserProfile& profile : FindProfiles(browser)) {
    const int status = IsChromiumFamily(browser)
                           ? ResetChromiumProfile(profile, mask, TextOf(Member(item, "searchprovider_id")), table_)
                           : ResetFirefoxProfile(profile, mask);
    if (status != kCleanupDone) {
      return status;
    }
  }
  return kCleanupDone;
}

// An "enable" array takes precedence, and "disable" is then ignored. Items name a browser and an
// id but no profile, so the change goes to all of that browser's profiles unless one fails.
int BrowserCleanupService::EnableDisable(const Json::Value& data) const {
  const bool enable = Member(data, "enable").isArray();
  const Json::Value& items = enable ? data["enable"] : Member(data, "disable");
  for (Json::ArrayIndex index = 0; items.isArray() && index < items.size(); ++index) {
    const std::string browser = TextOf(Member(items[index], "browser"));
    const std::string id = TextOf(Member(items[index], "extension_id"));
    for (const BrowserProfile& profile : FindProfiles(browser)) {
      const int status = IsChromiumFamily(browser) ? EnableChromiumAddOn(profile, id, enable)
                                                   : EnableFirefoxAddOn(profile, id, enable);
      if (status != kCleanupDone) {
        return status;
      }
    }
  }
  return kCleanupDone;
}

// The log the client names, only inside the suite's log folder.
void BrowserCleanupService::Log(const Json::Value& args, const std::string& line) const {
  const std::string logPath = TextOf(Member(Member(args, "clientdata"), "logPath"));
  if (logPath.empty()) {
    return;
  }
  std::u16string normalized;
  std::error_code error;
  const std::optional<stdfs::path> host = HostPath(logPath);
  const std::optional<stdfs::path> folder = HostPath(folders_.log);
  // host and folder are tested before they are dereferenced, so the order matters. The added
  // backslash keeps a sibling such as "Logs2" from matching "Logs". The prefix test works on the
  // Windows path, IsConfined on the host path, and the target must be a plain file or not exist
  // yet.
  const bool inLogFolder =
      host && folder && machine::NormalizeWindowsPath(crt::Utf8ToUtf16(logPath), normalized) == ERROR_SUCCESS &&
      LowerAscii(normalized).starts_with(LowerAscii(folders_.log + u"\\")) && IsConfined(*host, *folder) &&
      (IsPlainFile(*host) || !stdfs::exists(stdfs::symlink_status(*host, error)));
  if (!inLogFolder) {
    journal_("BrowserCleanup:LogRefused(" + logPath + ")");
    return;
  }
  // Binary mode writes \r\n unchanged, and append mode keeps the earlier lines. If the file cannot
  // be opened, the line is dropped without an error.
  std::ofstream(*host, std::ios::binary | std::ios::app) << TimeText() << " " << line << "\r\n";
}

// Does not check "path", so it can also describe requests that Handle refuses. Text that does not
// parse yields ", bcuclient=".
std::string DescribeRequest(const std::string& request) {
  const std::optional<Json::Value> read = outsidejson::ParseOutsideJson(request);
  const Json::Value none;
  const Json::Value& args = read ? Member(*read, "args") : none;
  return TextOf(Member(args, "command")) + ", bcuclient=" + TextOf(Member(Member(args, "clientdata"), "bcuclient"));
}

}  // namespace enginesim::browsercleanup
