/*
 * Adds chest file paths to the excluded files setting and has the file system shield reload its
 * settings. AddChestExclusions reads the present text, lets AppendChestExclusions build the new
 * one and stores it only if it differs. The reload follows in either case.
 */
#include "chest/ui/ChestShieldExclusions.h"

#include <string>

#include "chest/ui/ChestEntryInfo.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/DataLibrary.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroProvider.h"
#include "engine/interfaces/SettingNames.h"
#include "suite/common/SuiteFolders.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int kLogLevel = 7;

std::u16string ReadExclusions() {
  DWORD needed = 0;
  // Asking with no buffer is expected to fail with ERROR_INSUFFICIENT_BUFFER and to give the size
  // needed.
  if (kdw::settings::GetProperty(settings_keys::kExcludedFiles, nullptr, 0, &needed) != ERROR_INSUFFICIENT_BUFFER ||
      needed == 0) {
    return {};
  }
  std::u16string text(needed, u'\0');
  if (kdw::settings::GetProperty(settings_keys::kExcludedFiles, text.data(), needed) != ERROR_SUCCESS) {
    return {};
  }
  // Cuts the text at its first terminator, so no trailing nulls end up in front of appended paths.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// The engine's library is taken for this one call only; its use of the core ends with it.
void ReloadFileSystemShield() {
  engine::DataLibrary library;
  if (library.Load(std::u16string(fsGetZemroProgramPath()) + u"\\kdwData.dll") != ERROR_SUCCESS) {
    return;
  }
  IZemroCore* core = nullptr;
  if (library.GetZemro(&core) != ERROR_SUCCESS || core == nullptr) {
    return;
  }
  if (IZemroProvider* shield = core->GetProvider(u"FileSystemShield")) {
    shield->ReloadSettings();
  }
}

}  // namespace

std::u16string AppendChestExclusions(const std::u16string& text, const std::vector<std::u16string>& paths) {
  std::u16string additions;
  for (const std::u16string& path : paths) {
    if (path.empty() || text.find(path) != std::u16string::npos) {
      continue;
    }
    // Quotes and ";" build the list itself, so a path holding one would split or break its
    // entries.
    if (!IsChestListablePath(path)) {
      logDebugA(kLogLevel, "The path \"%s\" is not added to the exclusions: it holds a quote, \";\" or a line break",
                crt::Utf16ToUtf8(path));
      continue;
    }
    // Two paths added to an empty text give "C:\a.exe";"C:\b.exe" once the last ";" is taken off
    // below.
    additions += u"\"" + path + u"\";";
  }
  if (additions.empty()) {
    // Returning the text unchanged tells AddChestExclusions that there is nothing to store.
    return text;
  }
  additions.pop_back();
  return text.empty() ? additions : text + u";" + additions;
}

void AddChestExclusions(const std::vector<std::u16string>& paths) {
  const std::u16string text = ReadExclusions();
  const std::u16string changed = AppendChestExclusions(text, paths);
  if (changed != text) {
    kdw::settings::SetProperty(settings_keys::kExcludedFiles, changed.c_str());
  }
  ReloadFileSystemShield();
}
