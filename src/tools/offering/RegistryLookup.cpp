/*
 * Tries registry places or views in the order the caller lists them and stops at the first
 * successful read. The Google Update progress is built on that lookup and merges two separate
 * percentages into a single one from 0 to 100.
 */
#include "tools/offering/RegistryLookup.h"

#include "engine/RegistryReaders.h"

namespace kdw::offering {
namespace {

constexpr DWORD kWholePercent = 100;

std::optional<DWORD> ReadPercent(std::initializer_list<REGSAM> views, const std::u16string& key,
                                 const char16_t* valueName) {
  const std::optional<DWORD> value = ReadFirstDword(views, key.c_str(), valueName);
  // The range check applies to the first view that reads; when its value is above 100, later views
  // are not consulted.
  if (!value || *value > kWholePercent) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::u16string> ReadFirstString(std::initializer_list<RegistryPlace> places, const char16_t* subKey,
                                              const char16_t* valueName) {
  for (const RegistryPlace& place : places) {
    std::u16string text;
    if (RegReadString(place.root, subKey, valueName, text, place.view)) {
      return text;
    }
  }
  return std::nullopt;
}

std::optional<DWORD> ReadFirstDword(std::initializer_list<REGSAM> views, const char16_t* subKey,
                                    const char16_t* valueName) {
  for (const REGSAM view : views) {
    DWORD value = 0;
    if (RegReadDwordHklm(subKey, valueName, value, view)) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<DWORD> GoogleUpdateProgress(std::initializer_list<REGSAM> views, const char16_t* clientStateKey) {
  const std::u16string key = std::u16string(clientStateKey) + u"\\CurrentState";
  if (const std::optional<DWORD> installed = ReadPercent(views, key, u"InstallProgressPercent")) {
    // An install percentage of 0 counts as present and gives 75, the point where a finished
    // download stands; 50 gives 50 * 25 / 100 + 75 = 87.
    return *installed * 25 / 100 + 75;
  }
  if (const std::optional<DWORD> downloaded = ReadPercent(views, key, u"DownloadProgressPercent")) {
    // Multiplied before dividing, since 50 / 100 is 0 in whole numbers; this way 50 gives 37.
    return *downloaded * 75 / 100;
  }
  return std::nullopt;
}

}  // namespace kdw::offering
