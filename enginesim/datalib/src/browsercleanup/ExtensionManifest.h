#pragma once

// What an add-on's "manifest.json" tells: its name, `__MSG_<key>__` names taken from "_locales\<default
// locale>\messages.json" (keys without regard to case), and its largest icon that exists.

#include <filesystem>
#include <optional>
#include <string>

#include <json/json.h>

namespace enginesim::browsercleanup {

std::optional<Json::Value> ReadManifest(const std::filesystem::path& folder);
std::string ManifestName(const Json::Value& manifest, const std::filesystem::path& folder);
std::string LargestIcon(const Json::Value& manifest, const std::filesystem::path& folder);
// An add-on id that names one folder or file and nothing above it.
bool IsPlainId(const std::string& id);

}  // namespace enginesim::browsercleanup
