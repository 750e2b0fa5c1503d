/*
 * Decides whether a command string may go to the shell and hands it over.
 */
#include "tools/patchmgmt/UserFixLaunch.h"

#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "shell/Shell.h"
#include "suite/log/LogModule.h"
#include "tools/patchmgmt/LocalAbsolutePath.h"
#include "utilities/WebAddress.h"
#include "win32/WindowStyles.h"

namespace patchmgmt {
namespace {

constexpr DWORD kWarningLevel = 3;

bool IsExistingFile(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A missing path yields INVALID_FILE_ATTRIBUTES, whose bits must not be tested as flags.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool IsRunnableUserFix(const std::u16string& userFix) {
  if (IsWebAddress(userFix)) {
    return true;
  }
  // The path's form is tested first, so a relative name is never looked up against the current
  // directory.
  return IsLocalAbsolutePath(crt::Utf16ToUtf8(userFix)) && IsExistingFile(userFix);
}

bool LaunchUserFix(HWND owner, const std::u16string& userFix, const std::u16string& arguments) {
  if (!IsRunnableUserFix(userFix)) {
    logDebugA(kWarningLevel,
              "Update command %S not started: neither an existing program's absolute path nor a web address", userFix);
    return false;
  }
  // The result is not examined: true means handed to the shell, not that a program started.
  ShellExecuteW(owner, u"open", userFix.c_str(), arguments.empty() ? nullptr : arguments.c_str(), nullptr, SW_SHOW);
  return true;
}

}  // namespace patchmgmt
