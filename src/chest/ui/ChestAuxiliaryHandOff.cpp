/*
 * Collects restore targets and has an elevated program write them in a single run. Add admits only
 * targets that the item format can carry, and Run passes one item on the command line or several
 * through a temporary list file, then blocks until the program ends. The outcome is all or
 * nothing: exit code 0 yields every collected id, anything else yields none and one message naming
 * every target.
 */
#include "chest/ui/ChestAuxiliaryHandOff.h"

#include <optional>

#include "app/base/runtime/CheckedFormat.h"
#include "chest/ui/ChestEntryInfo.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "fs/WholeFiles.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "shell/Processes.h"
#include "shell/Shell.h"
#include "suite/common/SuiteFolders.h"
#include "suite/log/LogModule.h"
#include "win32/Event.h"
#include "win32/Recorders.h"
#include "win32/UniqueHandle.h"
#include "win32/Waits.h"
#include "win32/WindowStyles.h"

namespace {

constexpr int kLogLevel = 7;
constexpr DWORD kNoRightsExitCode = 5;
constexpr UINT kNoRightsString = 650;
constexpr UINT kNotRestoredString = 216;

// The list file of one hand-off: made for the user alone, removed once the program has ended or did not start.
class ListFile {
 public:
  ListFile() = default;
  ~ListFile() {
    if (!path_.empty()) {
      DeleteFileW(path_.c_str());
    }
  }
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  bool Write(const std::u16string& text) {
    kdw::root::CStr name;
    if (name.GetTempFile() != ERROR_SUCCESS) {
      return false;
    }
    // Stored before the write, so the destructor also removes a file whose writing failed.
    path_ = name.str();
    SECURITY_ATTRIBUTES ownerOnly{};
    ownerOnly.nLength = sizeof ownerOnly;
    ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
    return fs::ReplaceWholeFile(path_, crt::Utf16ToUtf8(text), &ownerOnly);
  }
  const std::u16string& Path() const { return path_; }

 private:
  std::u16string path_;
};

// Returns the program's exit code, or none when no process was started, for instance because the
// user declined the elevation prompt.
std::optional<DWORD> RunElevated(const std::u16string& argument) {
  const std::u16string folder = fsGetZemroProgramPath();
  const std::u16string program = crt::FormatW(u"%s\\QuembAux.exe", folder.c_str());
  const std::u16string parameters = u"/extract=\"" + argument + u"\"";
  SHELLEXECUTEINFOW request{};
  // Without this flag ShellExecuteExW returns no process handle, and there would be nothing to
  // wait on or to take an exit code from.
  request.fMask = SEE_MASK_NOCLOSEPROCESS;
  request.lpVerb = u"runas";
  request.lpFile = program.c_str();
  request.lpParameters = parameters.c_str();
  request.lpDirectory = folder.c_str();
  request.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&request) || request.hProcess == nullptr) {
    logDebugA(kLogLevel, "The chest's auxiliary program could not be started (error %lu)", GetLastError());
    return std::nullopt;
  }
  const win32::UniqueHandle process(request.hProcess);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.get(), &exitCode);
  return exitCode;
}

}  // namespace

bool ChestAuxiliaryHandOff::Add(DWORD chestId, const std::u16string& target) {
  // The target ends up inside a quoted argument or on a line of the list, where ";" closes an
  // item, so these characters would change how the text is split.
  if (!IsChestListablePath(target)) {
    logDebugA(kLogLevel,
              "Chest entry %lu is not handed to the auxiliary program: its target holds a quote, \";\" or a "
              "line break",
              chestId);
    return false;
  }
  items_.push_back({chestId, target});
  return true;
}

std::u16string ChestAuxiliaryHandOff::ItemText(const Item& item) {
  // Entry 26 with target C:\a.txt gives "1a:C:\a.txt;".
  return crt::FormatW(u"%x:%s;", item.chestId, item.target.c_str());
}

std::u16string ChestAuxiliaryHandOff::ListText() const {
  std::u16string list;
  for (const Item& item : items_) {
    // The line break goes only between items: two entries give "1a:C:\a.txt;", CR LF,
    // "1b:C:\b.txt;" with nothing after the last ";".
    list += (list.empty() ? u"" : u"\r\n") + ItemText(item);
  }
  return list;
}

std::vector<DWORD> ChestAuxiliaryHandOff::Run() const {
  if (items_.empty()) {
    return {};
  }
  // Declared outside the branch that fills it, because its destructor deletes the file and the
  // program must still find it while it runs. With a single item it stays without a path and
  // deletes nothing.
  ListFile listFile;
  std::u16string argument = ItemText(items_.front());
  if (items_.size() > 1) {
    if (!listFile.Write(ListText())) {
      logDebugA(kLogLevel, "The list for the chest's auxiliary program could not be written (error %lu)",
                GetLastError());
      TellNotRestored(std::nullopt);
      return {};
    }
    // The program then receives /extract="File:<path of the list>" instead of the item itself.
    argument = u"File:" + listFile.Path();
  }
  const std::optional<DWORD> exitCode = RunElevated(argument);
  // An empty optional also compares unequal to 0, so a program that never started takes this
  // branch as well.
  if (exitCode != 0u) {
    TellNotRestored(exitCode);
    return {};
  }
  std::vector<DWORD> restored;
  for (const Item& item : items_) {
    restored.push_back(item.chestId);
  }
  return restored;
}

void ChestAuxiliaryHandOff::TellNotRestored(std::optional<DWORD> exitCode) const {
  if (exitCode) {
    logDebugA(kLogLevel, "The chest's auxiliary program ended with code %lu", *exitCode);
  }
  // An empty exit code is not equal to 5, so the missing-rights text appears only when the program
  // ran and reported it. The sentences for the targets follow, each parted from the text before it
  // by a space.
  std::u16string text = exitCode == kNoRightsExitCode ? htmlui::LanguageString(kNoRightsString) : u"";
  for (const Item& item : items_) {
    logDebugA(kLogLevel, "Chest entry %lu could not be restored to \"%s\": the auxiliary program %s", item.chestId,
              crt::Utf16ToUtf8(item.target), exitCode ? "failed" : "did not run");
    text += (text.empty() ? u"" : u" ") + FormatCheckedW(htmlui::LanguageString(kNotRestoredString), item.target);
  }
  ZmHtmMessageBox(text.c_str(), MB_ICONWARNING, 0, false, nullptr);
}
