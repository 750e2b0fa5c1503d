#pragma once

// The service's file work, held inside the machine prefix: Windows paths are mapped onto the prefix, ".." and
// device forms are refused, a path counts as inside its target only when no folder on the way to it is a symbolic
// link, and a file that is itself a link is never read or written through. JSON files are replaced whole and
// atomically, so a failed write leaves the previous file as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <json/json.h>

namespace enginesim::browsercleanup {

// The host path of a Windows path on a drive of the prefix; nothing for "..", device or network forms.
std::optional<std::filesystem::path> HostPath(const std::u16string& windowsPath);
std::optional<std::filesystem::path> HostPath(const std::string& windowsPathUtf8);
// The Windows path of a host path in the prefix, as UTF-8.
std::string WindowsPathText(const std::filesystem::path& host);

// `host` lies in `target` (or is it), `target` lies in a drive folder of the prefix, and no folder from the drive
// down to `host`'s own folder is a symbolic link.
bool IsConfined(const std::filesystem::path& host, const std::filesystem::path& target);
// A plain file, not a link to one.
bool IsPlainFile(const std::filesystem::path& host);
// A plain folder, not a link to one.
bool IsPlainFolder(const std::filesystem::path& host);
// Removes the file or folder with all it holds; links inside are removed, never followed. True when it is gone.
bool RemoveConfined(const std::filesystem::path& host, const std::filesystem::path& target);

// Safe reads of outside JSON: a member of an object (null for anything else), and a text of a string, number or
// boolean (empty for anything else).
const Json::Value& Member(const Json::Value& value, const std::string& key);
std::string TextOf(const Json::Value& value);
// True for true, "true" and a non-zero number.
bool FlagOf(const Json::Value& value);

// Sizes past anything a browser writes for a file of the kind: a larger file is no profile file a browser made,
// and reading it whole could take all the memory there is.
// "Local State", "Preferences", "Secure Preferences", "prefs.js", "profiles.ini", an extension's manifest and
// messages, and the backend table.
inline constexpr uint64_t kSettingsFileMaxBytes = uint64_t{8} << 20;
// "Bookmarks" and "extensions.json", which grow with what the user keeps.
inline constexpr uint64_t kListFileMaxBytes = uint64_t{64} << 20;

// The file's JSON value, or its bytes; nothing when it is missing, a link, no JSON, or larger than `maxBytes`
// (logged, and never read).
std::optional<Json::Value> ReadJsonFile(const std::filesystem::path& host, uint64_t maxBytes);
std::optional<std::string> ReadTextFile(const std::filesystem::path& host, uint64_t maxBytes);
// Replaces the file atomically with the value as compact JSON, or the text.
bool ReplaceJsonFile(const std::filesystem::path& host, const Json::Value& value);
bool ReplaceTextFile(const std::filesystem::path& host, const std::string& text);

}  // namespace enginesim::browsercleanup
