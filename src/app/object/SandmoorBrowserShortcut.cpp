/*
 * Creates or deletes the browser's shortcut on the user's desktop. The name comes from a string
 * resource or a default, is cleaned of characters a file name cannot hold, and becomes a full
 * path; creation then fills a shell link and saves it there. Both directions derive the path the
 * same way, so a changed name would make deletion look for a different file.
 */
#include "app/object/SandmoorBrowserShortcut.h"

#include <array>
#include <utility>

#include "app/object/ComApartment.h"
#include "com/ClassRegistry.h"
#include "com/ComPtr.h"
#include "fs/Directories.h"
#include "fs/Environment.h"
#include "pages/LoadResString.h"
#include "shell/ShellLink.h"
#include "suite/common/SuiteFolders.h"

namespace app {

namespace {

constexpr UINT kShortcutNameString = 7357;
constexpr char16_t kDefaultShortcutName[] = u"Sandmoor Browser";
constexpr std::u16string_view kReservedCharacters = u"\\/:*?\"<>|";

std::u16string WithoutDoubleDots(std::u16string name) {
  // Repeats until no pair is left: "...." becomes empty, while "..." leaves a single dot.
  for (auto dots = name.find(u".."); dots != std::u16string::npos; dots = name.find(u"..")) {
    name.erase(dots, 2);
  }
  return name;
}

std::u16string ShortcutName() {
  std::u16string name;
  if (LoadResString(name, kShortcutNameString) == 0 || name.empty()) {
    return kDefaultShortcutName;
  }
  return name;
}

}  // namespace

std::u16string CleanShortcutName(std::u16string_view name) {
  std::u16string cleaned;
  for (char16_t character : name) {
    if (kReservedCharacters.find(character) == std::u16string_view::npos) {
      cleaned.push_back(character);
    }
  }
  // Dots go last because dropping a reserved character can join two of them: ".?." first becomes
  // ".." and then nothing.
  return WithoutDoubleDots(std::move(cleaned));
}

std::u16string SandmoorBrowserShortcutPath(std::u16string_view name) {
  const std::u16string unexpanded = u"%USERPROFILE%\\Desktop\\" + CleanShortcutName(name) + u".lnk";
  std::array<char16_t, MAX_PATH> path{};
  const DWORD needed = ExpandEnvironmentStringsW(unexpanded.c_str(), path.data(), static_cast<DWORD>(path.size()));
  // The count includes the terminating null, so 260 just fits and anything larger means the path
  // was not written whole. The empty result tells the caller to stop.
  if (needed == 0 || needed > path.size()) {
    return {};
  }
  return path.data();
}

bool SaveSandmoorBrowserShortcut(const std::u16string& linkPath, const std::u16string& programFolder) {
  // Declared before the COM pointers so that it is destroyed after them; they must be released
  // while COM is still initialized.
  const ComApartment apartment;
  com::ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid()))) {
    return false;
  }
  link->SetWorkingDirectory(programFolder.c_str());
  // The link starts the suite's UI program with a switch, and only its icon comes from the
  // browser's own executable.
  link->SetPath((programFolder + u"\\zemroui.exe").c_str());
  link->SetArguments(u"/sdmoorbrowser");
  link->SetIconLocation((programFolder + u"\\sdmoor\\SandmoorBrowser.exe").c_str(), 0);
  link->SetDescription(u"");
  com::ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid()))) {
    return false;
  }
  return SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
}

bool CreateSandmoorBrowserShortcut(bool create) {
  const std::u16string linkPath = SandmoorBrowserShortcutPath(ShortcutName());
  if (linkPath.empty()) {
    return false;
  }
  if (create) {
    return SaveSandmoorBrowserShortcut(linkPath, fsGetZemroProgramPath());
  }
  // Deletion reports success even when there was no shortcut to remove.
  DeleteFileW(linkPath.c_str());
  return true;
}

}  // namespace app
