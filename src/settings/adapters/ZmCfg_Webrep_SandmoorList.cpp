/*
 * Moves a text area's lines to and from a UTF-8 file. Save and Load share OpenHeldFile, which
 * waits out other users of the file, and Replaced, which changes the line ends in opposite
 * directions. The handle closes itself when either method returns, which lets waiting processes
 * in.
 */
#include "settings/adapters/ZmCfg_Webrep_SandmoorList.h"

#include <optional>
#include <string>
#include <string_view>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "fs/WholeFiles.h"
#include "settings/adapters/AdapterValues.h"
#include "suite/common/SuiteFolders.h"
#include "win32/KernelObject.h"
#include "win32/UniqueHandle.h"

namespace {

constexpr int kOpenAttempts = 20;
constexpr DWORD kRetryDelayMs = 100;

std::u16string Folder() { return std::u16string(fsGetZemroDataPath()) + u"\\webrep"; }
std::u16string ListFile() { return Folder() + u"\\sandmoor.list"; }

bool IsHeldByAnother(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

// Others may read the file meanwhile but not write it. Null with the error of the last attempt.
win32::UniqueHandle OpenHeldFile(DWORD access, DWORD disposition, DWORD& error) {
  for (int attempt = 1;; ++attempt) {
    const HANDLE file =
        CreateFileW(ListFile().c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      error = ERROR_SUCCESS;
      return win32::UniqueHandle(file);
    }
    error = GetLastError();
    if (!IsHeldByAnother(error) || attempt == kOpenAttempts) {
      return {};
    }
    Sleep(kRetryDelayMs);
  }
}

// The search text must not be empty, or start would never advance. Replacing "\n" by "\r\n" turns
// "a\nb" into "a\r\nb"; the search resumes after the match in the source, so inserted text is not
// searched again.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  for (size_t start = 0;;) {
    const size_t found = text.find(from, start);
    // With no further match, found is npos and the length covers the rest of the text.
    result.append(text.substr(start, found - start));
    if (found == std::string_view::npos) {
      return result;
    }
    result.append(to);
    start = found + from.size();
  }
}

DWORD WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    return GetLastError();
  }
  // A write that succeeds but stores fewer bytes counts as a failure.
  return written == bytes.size() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace

std::u16string ZmCfg_Webrep_SandmoorList::GetKey() const { return u"RW_WEBREP_SANDMOOR"; }

DWORD ZmCfg_Webrep_SandmoorList::Save() {
  // A folder left by an earlier save is fine. Only the last folder is created, so the data folder
  // must exist.
  if (!CreateDirectoryW(Folder().c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return GetLastError();
  }
  DWORD error = ERROR_SUCCESS;
  const win32::UniqueHandle file = OpenHeldFile(GENERIC_WRITE, CREATE_ALWAYS, error);
  if (!file) {
    return error;
  }
  return WriteAll(file.get(), Replaced(crt::Utf16ToUtf8(settings::ValueAsText(Value())), "\n", "\r\n"));
}

DWORD ZmCfg_Webrep_SandmoorList::Load() {
  DWORD error = ERROR_SUCCESS;
  const win32::UniqueHandle file = OpenHeldFile(GENERIC_READ, OPEN_EXISTING, error);
  if (!file) {
    return ERROR_SUCCESS;
  }
  const std::optional<std::string> bytes = fs::ReadWholeFile(file.get());
  // The value is set only from a complete read.
  if (bytes) {
    SetValue(json::value(std::u16string_view(crt::Utf8ToUtf16(Replaced(*bytes, "\r\n", "\n")))));
  }
  return ERROR_SUCCESS;
}
