#pragma once

// The one reader of the user interface's language setting, so that every place that follows the stored language
// reads the same key the same way; they differ only in what stands for a language the engine cannot give.

#include <cstdint>
#include <optional>

#include "crt/ErrorCodes.h"
#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"

inline constexpr DWORD kDefaultUiLanguage = 1033;

// The language the engine stores for the user interface; none when it cannot give one.
inline std::optional<DWORD> GetUILanguage(IZemroCore& core) {
  int32_t language = 0;
  if (core.GetPropertyInt(settings_keys::kUiLanguage, &language) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return static_cast<DWORD>(language);
}

// The language the engine stores for the user interface; 1033 when it has none and without the engine.
inline DWORD GetUILanguage(IZemroCore* core) {
  return core != nullptr ? GetUILanguage(*core).value_or(kDefaultUiLanguage) : kDefaultUiLanguage;
}
