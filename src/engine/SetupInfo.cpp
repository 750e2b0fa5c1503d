/*
 * Holds what setup.ini says about the installation, with usable GUIDs even before a file is read.
 * Construction calls Reset, which makes a new installation GUID and looks up the persistent one in
 * the registry. ReadSetupIni then overlays the file's values and rebuilds the part and group maps,
 * which FindCurrentPart and other users query.
 */
#include "engine/SetupInfo.h"

#include <charconv>
#include <optional>

#include "crt/Utf.h"
#include "engine/GuidText.h"
#include "engine/IniFile.h"
#include "engine/RegistryReaders.h"
#include "remotecontent/services/SplitString.h"

namespace kdw::veredi {
namespace {

constexpr const char16_t* kPersistentStorageKey = u"ZemroPersistentStorage";

template <typename Number>
Number DecimalOrZero(const std::u16string& field) {
  const std::string digits = crt::Utf16ToUtf8(field);
  Number value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole field must be a number that fits: 12x, an empty field and, for a DWORD, 4294967296
  // all give 0.
  return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

std::optional<PartInfo> ParsePartValue(const std::u16string& value) {
  const std::vector<std::u16string> fields = SplitString(value, u",", true);
  // A value needs exactly three fields, as in abc,12,5; a bad number merely becomes 0, but a wrong
  // field count drops the part.
  if (fields.size() != 3) {
    return std::nullopt;
  }
  return PartInfo{fields[0], DecimalOrZero<DWORD>(fields[1]), DecimalOrZero<uint64_t>(fields[2])};
}

}  // namespace

std::u16string MakeGuidString() {
  GUID guid;
  GuidFromStringOrNew(guid, nullptr);
  WCHAR text[engine::kGuidTextLength] = {};
  FormatGuidString(guid, text);
  const std::u16string braced(text);
  // Cuts off the first and last characters, the braces of the formatted GUID.
  return braced.substr(1, braced.size() - 2);
}

SetupInfo::SetupInfo() { Reset(); }

void SetupInfo::Reset() {
  installationGuid = MakeGuidString();
  persistentGuid.clear();
  // A missing or empty registry value falls back to the installation GUID, which therefore has to
  // be made first.
  if (!RegReadString(HKEY_CLASSES_ROOT, kPersistentStorageKey, u"GUID", persistentGuid, KEY_WOW64_32KEY) ||
      persistentGuid.empty()) {
    persistentGuid = installationGuid;
  }
}

bool SetupInfo::ReadSetupIni() {
  IniFile file;
  // Leaves before any field is changed, so a failed read keeps the earlier values.
  if (!file.Load(setupIniPath)) {
    return false;
  }

  const IniSection& common = file.GetSection(u"Common");
  // The current GUID is the default, so a file without one keeps the GUID made by Reset.
  installationGuid = common.GetValue(u"GUID", installationGuid);
  edition = common.GetInt(u"Edition", 1);
  buildId = common.GetValue(u"BuildId", u"");
  buildName = common.GetValue(u"BuildName", u"");
  cookie = common.GetValue(u"Cookie", u"");
  debug = common.GetInt(u"Debug", 0) != 0;

  // Cleared so that a second read does not keep parts the file no longer lists.
  currentParts.clear();
  const IniSection& parts = file.GetSection(u"product.parts.current");
  for (const std::u16string& key : parts.GetKeyNames()) {
    if (const std::optional<PartInfo> part = ParsePartValue(parts.GetValue(key, u""))) {
      currentParts[key] = *part;
    }
  }

  componentGroups.clear();
  const IniSection& groups = file.GetSection(u"product.groups");
  for (const std::u16string& key : groups.GetKeyNames()) {
    // Any number other than 0 counts as installed; groups that are off stay in the map as false.
    componentGroups[key] = groups.GetInt(key, 0) != 0;
  }
  return true;
}

// When the part is not listed, info is left as the caller set it.
bool SetupInfo::FindCurrentPart(const std::u16string& part, PartInfo& info) const {
  const auto found = currentParts.find(part);
  if (found == currentParts.end()) {
    return false;
  }
  info = found->second;
  return true;
}

}  // namespace kdw::veredi
