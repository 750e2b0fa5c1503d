#include "DownloadServer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "CallText.h"
#include "StoreLocation.h"
#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"

namespace enginesim {
namespace {

// The last path segment of the address, without query or fragment; empty when there is none.
std::string FileNameOf(const std::string& url) {
  const std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name == "." || name == ".." ? std::string() : name;
}

}  // namespace

DWORD ServeDownload(LPCWSTR url, LPCWSTR file) {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  const std::string name = FileNameOf(CallText(url));
  if (!folder || name.empty()) {
    return ERROR_FILE_NOT_FOUND;
  }
  const std::filesystem::path source = *folder / "downloads" / name;
  if (!std::filesystem::is_regular_file(source)) {
    return ERROR_FILE_NOT_FOUND;
  }
  std::filesystem::path target;
  if (machine::MapWindowsPath(file, target) != ERROR_SUCCESS || !std::filesystem::is_directory(target.parent_path())) {
    return ERROR_PATH_NOT_FOUND;
  }
  std::error_code error;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
  return error ? ERROR_CANTWRITE : ERROR_SUCCESS;
}

}  // namespace enginesim
