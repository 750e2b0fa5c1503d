#include "DownloadServer.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "suite/http/Download.h"

namespace enginesim {
namespace {

class ServedFiles {
 public:
  void Set(const std::u16string& url, const std::u16string& file) {
    std::lock_guard lock(mutex_);
    if (file.empty()) {
      files_.erase(url);
    } else {
      files_[url] = file;
    }
  }

  std::optional<std::u16string> Find(const std::u16string& url) const {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(url);
    return found == files_.end() ? std::nullopt : std::optional(found->second);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::u16string, std::u16string> files_;
};

ServedFiles& Served() {
  static ServedFiles served;
  return served;
}

DWORD CopyPrefixFile(const std::u16string& source, const std::filesystem::path& target) {
  std::filesystem::path host;
  if (machine::MapWindowsPath(source, host) != ERROR_SUCCESS || !std::filesystem::is_regular_file(host)) {
    return ERROR_FILE_NOT_FOUND;
  }
  std::error_code error;
  std::filesystem::remove(target, error);
  // Copying keeps the file's mode, so a served program can be started where it arrives.
  std::filesystem::copy_file(host, target, error);
  return error ? ERROR_CANTWRITE : ERROR_SUCCESS;
}

DWORD DownloadFromNetwork(const std::u16string& url, const std::filesystem::path& target) {
  suite::http::DownloadRequest request;
  request.url = crt::Utf16ToUtf8(url);
  return suite::http::Download(std::move(request)).ToFile(target).status;
}

}  // namespace

void SetServedFile(const std::u16string& url, const std::u16string& file) { Served().Set(url, file); }

DWORD ServeDownload(LPCWSTR url, LPCWSTR file) {
  std::filesystem::path target;
  if (machine::MapWindowsPath(file, target) != ERROR_SUCCESS || !std::filesystem::is_directory(target.parent_path())) {
    return ERROR_PATH_NOT_FOUND;
  }
  const std::u16string address(url);
  if (const std::optional<std::u16string> source = Served().Find(address)) {
    return CopyPrefixFile(*source, target);
  }
  return DownloadFromNetwork(address, target);
}

}  // namespace enginesim
