/*
 * Checks that a file exists and chooses what to do by its extension. Themes and sound packs share
 * one sequence of question, engine install and result message; a small table entry holds the texts
 * and the engine method in which they differ. What follows a successful install, reloading the
 * theme or playing a sound, is left to the caller of that sequence.
 */
#include "notify/core/SuiteFileOpener.h"

#include <string_view>

#include "crt/ErrorCodes.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace notify {
namespace {

constexpr UINT kErrorText = 415;
constexpr UINT kErrorType = MB_ICONERROR;
constexpr UINT kQuestionType = MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL;
constexpr UINT kDoneType = MB_ICONINFORMATION;
constexpr DWORD kInstalledSound = 140;

// What installs one kind of package, and the texts around it.
struct Package {
  UINT question;
  UINT done;
  // A pointer to member, so the shared sequence can call either install method on the core it gets
  // at run time.
  DWORD (IZemroCore::*install)(LPCWSTR path);
};
constexpr Package kTheme = {4058, 4059, &IZemroCore::InstallTheme};
constexpr Package kSounds = {4060, 4061, &IZemroCore::InstallSoundPack};

std::u16string FileName(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  // A path without a backslash is already a name and comes back whole.
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string LowerExtension(const std::u16string& path) {
  // The last dot counts, and only A to Z is folded: "Dark.ZemroTheme" gives "zemrotheme". Without
  // a dot, or with nothing after it, the result is empty and matches no known kind.
  const size_t dot = path.rfind(u'.');
  std::u16string extension = dot == std::u16string::npos ? std::u16string() : path.substr(dot + 1);
  for (char16_t& unit : extension) {
    if (unit >= u'A' && unit <= u'Z') {
      unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
  }
  return extension;
}

// True when it was installed.
bool InstallPackage(TrayCommandSink& sink, HWND owner, const std::u16string& path, bool ask, const Package& package) {
  IZemroCore* core = sink.EngineCore();
  if (core == nullptr) {
    return false;
  }
  // With `ask` false the question is skipped altogether. Any answer but Yes ends quietly, before
  // the engine is called.
  if (ask && sink.ShowTrayMessageBox(sink.FormatTrayTextWith(package.question, FileName(path)), kQuestionType, owner) !=
                 IDYES) {
    return false;
  }
  const DWORD status = (core->*package.install)(path.c_str());
  // A nonzero status is shown with the error text and returned as false, so the caller neither
  // reloads the theme nor plays the sound.
  if (status != 0) {
    sink.ShowTrayMessageBox(sink.FormatTrayError(kErrorText, status), kErrorType, owner);
    return false;
  }
  sink.ShowTrayMessageBox(sink.LoadTrayText(package.done), kDoneType, owner);
  return true;
}

}  // namespace

void OpenSuiteFile(TrayCommandSink& sink, HWND owner, const std::u16string& path, bool ask) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    sink.ShowTrayMessageBox(sink.FormatTrayError(kErrorText, ERROR_FILE_NOT_FOUND), kErrorType, owner);
    return;
  }
  // The folders are cut off first, so a dot in a folder name is not taken for an extension:
  // "C:\a.zemrotheme\readme" has none.
  const std::u16string extension = LowerExtension(FileName(path));
  if (extension == u"zemroconfig") {
    sink.ImportSettingsFile(path);
  } else if (extension == u"zemrotheme") {
    if (InstallPackage(sink, owner, path, ask, kTheme)) {
      sink.ReloadTheme();
    }
  } else if (extension == u"zemrosounds") {
    if (InstallPackage(sink, owner, path, ask, kSounds)) {
      sink.EngineCore()->PlaySound(kInstalledSound);
    }
  }
}

}  // namespace notify
