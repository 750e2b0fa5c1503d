/*
 * Reads the name and icon an add-on shows from its unpacked folder. ManifestName and LargestIcon
 * work on the value ReadManifest returns, together with the same folder, because message files and
 * icons are looked up below it. Manifest text that goes into a path is checked before the path is
 * used: the locale with IsPlainId, the icon with IsConfined.
 */
#include "ExtensionManifest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "ProfileFiles.h"

namespace enginesim::browsercleanup {
namespace {

namespace stdfs = std::filesystem;

bool EqualFolded(const std::string& left, const std::string& right) {
  return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

std::string LocalizedMessage(const Json::Value& manifest, const stdfs::path& folder, const std::string& key) {
  const Json::Value& declared = Member(manifest, "default_locale");
  const std::string locale = declared.isNull() ? "en" : TextOf(declared);
  // The locale becomes a folder name, so one with a separator, or "..", ends the lookup here.
  if (!IsPlainId(locale)) {
    return {};
  }
  const std::optional<Json::Value> messages =
      ReadJsonFile(folder / "_locales" / locale / "messages.json", kSettingsFileMaxBytes);
  if (!messages || !messages->isObject()) {
    return {};
  }
  // The names are gone through one by one because a direct lookup would heed case.
  for (const std::string& name : messages->getMemberNames()) {
    const Json::Value& message = Member(Member(*messages, name), "message");
    if (EqualFolded(name, key) && message.isString()) {
      return message.asString();
    }
  }
  return {};
}

}  // namespace

std::optional<Json::Value> ReadManifest(const stdfs::path& folder) {
  std::optional<Json::Value> manifest = ReadJsonFile(folder / "manifest.json", kSettingsFileMaxBytes);
  return manifest && manifest->isObject() ? manifest : std::nullopt;
}

std::string ManifestName(const Json::Value& manifest, const stdfs::path& folder) {
  const std::string name = TextOf(Member(manifest, "name"));
  if (name.size() > 9 && name.starts_with("__MSG_") && name.ends_with("__")) {
    // For "__MSG_appName__", 15 characters long, 6 are skipped and 15 - 8 = 7 are taken, which
    // leaves "appName". A key without a message shows the raw name.
    const std::string resolved = LocalizedMessage(manifest, folder, name.substr(6, name.size() - 8));
    return resolved.empty() ? name : resolved;
  }
  return name;
}

std::string LargestIcon(const Json::Value& manifest, const stdfs::path& folder) {
  const Json::Value& icons = Member(manifest, "icons");
  if (!icons.isObject()) {
    return {};
  }
  int largest = -1;
  std::string chosen;
  for (const std::string& size : icons.getMemberNames()) {
    int pixels = 0;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), pixels);
    const Json::Value& file = icons[size];
    // The whole key must be a number, so "48px" is passed over. A size counts only once its file
    // is accepted below, so a missing 128 icon does not displace a 48 one.
    if (error != std::errc() || end != size.data() + size.size() || pixels <= largest || !file.isString()) {
      continue;
    }
    std::string relative = file.asString();
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // relative_path drops a leading slash, which would otherwise replace the folder when joined.
    const stdfs::path icon = (folder / stdfs::path(relative).relative_path()).lexically_normal();
    if (IsConfined(icon, folder) && IsPlainFile(icon)) {
      largest = pixels;
      chosen = WindowsPathText(icon);
    }
  }
  return chosen;
}

bool IsPlainId(const std::string& id) {
  return !id.empty() && id != "." && id != ".." && id.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

}  // namespace enginesim::browsercleanup
