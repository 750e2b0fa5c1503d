/*
 * Answers a download by writing a file into the machine prefix, from another prefix file when the
 * address is in the table and from the network otherwise. ServeDownload maps and checks the
 * target, then asks the shared ServedFiles table, which SetServedFile fills. A hit is copied in
 * pieces with progress reports; a miss goes to the download client.
 */
#include "DownloadServer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "DownloadProgress.h"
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

  // Gives back a copy, so the lock is not held during the file copying that follows.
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

constexpr size_t kPieceSize = 16u << 10;

// Piece by piece, telling the progress pipe; a stop asked there leaves no file behind.
DWORD CopyInPieces(const std::filesystem::path& host, const std::filesystem::path& target) {
  std::ifstream input(host, std::ios::binary);
  std::ofstream output(target, std::ios::binary | std::ios::trunc);
  if (!input || !output) {
    return !input ? ERROR_FILE_NOT_FOUND : ERROR_CANTWRITE;
  }
  std::error_code error;
  const uint64_t total = std::filesystem::file_size(host, error);
  DownloadProgress progress;
  bool goOn = progress.ReportTotal(total);
  std::vector<char> piece(kPieceSize);
  uint64_t done = 0;
  // A file of 40000 bytes reports 16384, 32768 and 40000. The last read comes up short and fails
  // the stream, but gcount still holds its 7232 bytes; the read after it gets 0 and ends the loop.
  while (goOn && input.read(piece.data(), static_cast<std::streamsize>(piece.size())).gcount() > 0) {
    output.write(piece.data(), input.gcount());
    done += static_cast<uint64_t>(input.gcount());
    goOn = progress.ReportDone(done);
  }
  // Closing flushes what is still buffered, so a late write error shows in the check below, and
  // the file is no longer open when it is removed.
  output.close();
  if (!goOn || !output) {
    std::filesystem::remove(target, error);
    return !goOn ? ERROR_CANCELLED : ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

DWORD CopyPrefixFile(const std::u16string& source, const std::filesystem::path& target) {
  std::filesystem::path host;
  if (machine::MapWindowsPath(source, host) != ERROR_SUCCESS || !std::filesystem::is_regular_file(host)) {
    return ERROR_FILE_NOT_FOUND;
  }
  std::error_code error;
  // With the old file gone the copy starts as a new one, so the old file's mode does not decide
  // whether it can be written.
  std::filesystem::remove(target, error);
  const DWORD status = CopyInPieces(host, target);
  // The file keeps its mode, so a served program can be started where it arrives.
  if (status == ERROR_SUCCESS) {
    std::filesystem::permissions(target, std::filesystem::status(host).permissions(), error);
  }
  return status;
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
  // The match is exact, so an address that differs in case or by a trailing slash goes to the
  // network.
  if (const std::optional<std::u16string> source = Served().Find(address)) {
    return CopyPrefixFile(*source, target);
  }
  return DownloadFromNetwork(address, target);
}

}  // namespace enginesim
