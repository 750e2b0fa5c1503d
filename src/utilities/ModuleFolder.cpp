/*
 * Builds a path beside the running program's file.
 */
#include "utilities/ModuleFolder.h"

#include <array>

#include "crt/WinTypes.h"
#include "modules/Modules.h"

std::u16string GetModuleFolderPath(std::u16string_view name) {
  std::array<WCHAR, 500> path{};
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A result equal to the buffer size means a cut path, so at most 499 characters are accepted.
  if (length == 0 || length >= path.size()) {
    return {};
  }
  std::u16string folder(path.data(), length);
  folder.erase(folder.find_last_of(u'\\') + 1);
  return folder + std::u16string(name);
}
