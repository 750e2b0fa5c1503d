// The simulated core's support package. The package is a real zip with one small text for each kind of data it
// was asked to hold, so a test or a program run can open it; the contact file is a short text. Nothing leaves the
// machine: an upload only journals what would have been sent, with the pass phrase masked.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

#include "CallText.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"

namespace enginesim {
namespace {

// The engine makes one package at a time.
std::atomic<bool> packageOpen = false;

// One bit of the package's flags, with the name and text of the file it adds to the zip.
struct ContentEntry {
  DWORD flag;
  const char* name;
  const char* text;
};

constexpr ContentEntry kContentEntries[] = {
    {1, "SystemInfo.txt", "Simulated system information.\r\n"},
    {2, "SystemLog.txt", "Simulated system log.\r\n"},
    {4, "Minidumps.txt", "Simulated small memory dumps.\r\n"},
    {8, "FullDumps.txt", "Simulated full memory dumps.\r\n"},
};

// Closes an archive that WriteZip leaves early, as when an entry fails. The result of zipClose is
// lost here, so the successful path closes the archive itself.
struct ZipCloser {
  void operator()(void* archive) const { zipClose(archive, nullptr); }
};

// Null and empty paths are refused before mapping; host is meant for use only when this returns
// true.
bool HostPath(LPCWSTR windowsPath, std::filesystem::path& host) {
  return windowsPath != nullptr && windowsPath[0] != u'\0' &&
         machine::MapWindowsPath(windowsPath, host) == ERROR_SUCCESS;
}

// Entries carry the engine's clock time, as a real package's files carry theirs.
zip_fileinfo EntryInfo() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  zip_fileinfo info{};
  info.tmz_date.tm_year = now.wYear;
  // The zip library counts months from 0 and SYSTEMTIME from 1, so March is 3 there and 2 here.
  // The year is passed in full.
  info.tmz_date.tm_mon = now.wMonth - 1u;
  info.tmz_date.tm_mday = now.wDay;
  info.tmz_date.tm_hour = now.wHour;
  info.tmz_date.tm_min = now.wMinute;
  info.tmz_date.tm_sec = now.wSecond;
  return info;
}

bool AddEntry(void* archive, const std::string& name, const std::string& text) {
  const zip_fileinfo info = EntryInfo();
  if (zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 0) != ZIP_OK) {
    return false;
  }
  // The result is kept rather than returned at once, because the opened entry has to be closed
  // after a failed write too.
  const bool written = zipWriteInFileInZip(archive, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK;
  // The close stands first so that it runs in either case; with the operands swapped, a failed
  // write would skip it.
  return zipCloseFileInZip(archive) == ZIP_OK && written;
}

// Flags 5 give package.txt, SystemInfo.txt and Minidumps.txt. The first is there whatever the
// flags, so a package with flags 0 still has an entry. Bits without a row in the table add no file
// but show in the number package.txt records, and a nonzero protect is recorded as 1.
std::vector<std::pair<std::string, std::string>> PackageEntries(DWORD flags, DWORD protect) {
  std::vector<std::pair<std::string, std::string>> entries{
      {"package.txt", "flags=" + std::to_string(flags) + "\r\nprotected=" + std::to_string(protect != 0) + "\r\n"}};
  for (const ContentEntry& entry : kContentEntries) {
    if ((flags & entry.flag) != 0) {
      entries.emplace_back(entry.name, entry.text);
    }
  }
  return entries;
}

DWORD WriteZip(const std::filesystem::path& host, DWORD flags, DWORD protect) {
  // APPEND_STATUS_CREATE starts a new archive, so a file already at this path is replaced and not
  // added to.
  std::unique_ptr<void, ZipCloser> archive(zipOpen64(host.c_str(), APPEND_STATUS_CREATE));
  if (archive == nullptr) {
    return ERROR_PATH_NOT_FOUND;
  }
  for (const auto& [name, text] : PackageEntries(flags, protect)) {
    if (!AddEntry(archive.get(), name, text)) {
      return ERROR_WRITE_FAULT;
    }
  }
  // release() gives up ownership so that ZipCloser does not close the archive a second time.
  // zipClose writes the zip's central directory, without which the file is no complete archive, so
  // its result decides the call's.
  return zipClose(archive.release(), nullptr) == ZIP_OK ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

std::string FileList(const std::list<std::u16string>& files) {
  std::string text = "[";
  for (const std::u16string& file : files) {
    // A size above 1 means an item already follows the bracket: two files give "[a; b]", none
    // gives "[]".
    text += (text.size() > 1 ? "; " : "") + CallText(file.c_str());
  }
  return text + "]";
}

}  // namespace

// Takes the one package slot. The exchange sets packageOpen and returns its old value in one step,
// so of two threads calling together one gets ERROR_BUSY.
DWORD SimulatedCore::BeginSupportPackage() {
  return engine_.Call("BeginSupportPackage", "",
                      []() -> DWORD { return packageOpen.exchange(true) ? ERROR_BUSY : ERROR_SUCCESS; });
}

DWORD SimulatedCore::WriteSupportPackage(LPCWSTR packagePath, DWORD flags, DWORD protect) {
  return engine_.Call("WriteSupportPackage",
                      CallText(packagePath) + ", " + std::to_string(flags) + ", " + std::to_string(protect),
                      [&]() -> DWORD {
                        std::filesystem::path host;
                        // The slot must have been taken by BeginSupportPackage. It stays taken
                        // whether the write succeeds or fails, so EndSupportPackage is needed in
                        // both cases.
                        if (!packageOpen) {
                          return ERROR_INVALID_FUNCTION;
                        }
                        if (!HostPath(packagePath, host)) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        return WriteZip(host, flags, protect);
                      });
}

// Frees the slot for the next BeginSupportPackage; a second call in a row finds it free and gets
// ERROR_INVALID_FUNCTION.
DWORD SimulatedCore::EndSupportPackage() {
  return engine_.Call("EndSupportPackage", "",
                      []() -> DWORD { return packageOpen.exchange(false) ? ERROR_SUCCESS : ERROR_INVALID_FUNCTION; });
}

// Does not look at packageOpen, so it works before, during or after a package.
DWORD SimulatedCore::AddSupportPackageContact(LPCWSTR contactPath, LPCWSTR email, LPCWSTR comment) {
  return engine_.Call("AddSupportPackageContact",
                      CallText(contactPath) + ", " + CallText(email) + ", " + CallText(comment), [&]() -> DWORD {
                        std::filesystem::path host;
                        if (!HostPath(contactPath, host)) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        std::ofstream out(host, std::ios::binary | std::ios::trunc);
                        // A null email or comment is written as an empty value, while the call's
                        // argument text passes it through CallText.
                        out << "email=" << (email != nullptr ? CallText(email) : "")
                            << "\r\ncomment=" << (comment != nullptr ? CallText(comment) : "") << "\r\n";
                        return out.flush() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
                      });
}

DWORD SimulatedCore::UploadSupportPackage(const std::list<std::u16string>& files, LPCWSTR server, LPCWSTR folder,
                                          LPCWSTR user, LPCWSTR password) {
  // Masked before the argument text is built, so the pass phrase itself does not reach
  // engine_.Call; the text still shows whether one was given.
  const std::string masked = password != nullptr ? "***" : "(null)";
  return engine_.Call(
      "UploadSupportPackage",
      FileList(files) + ", " + CallText(server) + ", " + CallText(folder) + ", " + CallText(user) + ", " + masked,
      [&]() -> DWORD {
        // Folder, user and password are not checked; a server and at least one file are required.
        if (files.empty() || server == nullptr || server[0] == u'\0') {
          return ERROR_INVALID_PARAMETER;
        }
        for (const std::u16string& file : files) {
          std::filesystem::path host;
          // Each listed file must exist on the host, and the first that does not ends the call, as
          // a real upload would need them all.
          if (!HostPath(file.c_str(), host) || !std::filesystem::is_regular_file(host)) {
            return ERROR_FILE_NOT_FOUND;
          }
        }
        return ERROR_SUCCESS;
      });
}

}  // namespace enginesim
