/*
 * Finds out whether the logo can be opened for reading, so a file that exists but denies reading,
 * or is open elsewhere for writing, counts as absent.
 */
#include "app/base/runtime/CustomLogo.h"

#include <string>

#include "fs/Files.h"
#include "utilities/ModuleFolder.h"
#include "win32/KernelObject.h"

bool CustomLogoExists() {
  const std::u16string path = GetModuleFolderPath(u"CustomLogo");
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(file);
  return true;
}
