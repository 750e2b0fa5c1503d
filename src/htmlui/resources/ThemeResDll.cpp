/*
 * Opens a theme module as a data file and accepts it only if its embedded configuration parses.
 * Load maps the module, ReadConfig fills config_ from it, and the number getters then read from
 * that map alone.
 */
#include "htmlui/resources/ThemeResDll.h"

#include <string_view>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "modules/Modules.h"

ThemeResDll::ThemeResDll() : ResDLL(false) {}

DWORD ThemeResDll::Load(LPCWSTR path) {
  path_.assign(path, crt::WideLength(path));
  module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module_ == nullptr) {
    return GetLastError();
  }
  if (!ReadConfig()) {
    Free();
    return ERROR_FILE_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

bool ThemeResDll::ReadConfig() {
  // Cleared first, so a failed read leaves no values of an earlier theme behind.
  config_.clear();
  HRSRC found = FindResourceW(module_, u"IDR_CONFIG_INI", u"FILE");
  if (found == nullptr) {
    return false;
  }
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
  if (bytes == nullptr) {
    return false;
  }
  std::optional<htmlui::ThemeConfigMap> config =
      htmlui::ParseThemeConfig(std::string_view(bytes, SizeofResource(module_, found)));
  if (!config) {
    return false;
  }
  // The map holds its own copies of keys and values, so it does not depend on the resource bytes
  // staying mapped.
  config_ = std::move(*config);
  return true;
}

// A missing key also gives 0, so callers cannot tell it from a stored 0.
int ThemeResDll::ConfigNumber(const char* key) const {
  const auto found = config_.find(key);
  return found != config_.end() ? crt::LeadingInt32(found->second) : 0;
}

int ThemeResDll::GetThemeId() const { return ConfigNumber("ThemeId"); }
int ThemeResDll::GetThemeVersion() const { return ConfigNumber("ThemeVersion"); }
