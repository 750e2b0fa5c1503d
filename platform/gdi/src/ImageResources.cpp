/*
 * Fetches the raw bytes of an image, either from a module's resources or from a file on the host.
 * Both functions return a copy that the caller owns and an empty optional on failure.
 */
#include "ImageResources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"

namespace gdi {

std::optional<std::vector<uint8_t>> ResourceBytes(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  HRSRC resource = FindResourceW(instance, name, type);
  if (resource == nullptr) {
    return std::nullopt;
  }
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, resource)));
  if (bytes == nullptr) {
    return std::nullopt;
  }
  return std::vector<uint8_t>(bytes, bytes + SizeofResource(instance, resource));
}

std::optional<std::vector<uint8_t>> FileBytes(LPCWSTR windowsPath) {
  std::filesystem::path host;
  // A small integer resource id can arrive in place of a path. It must be ruled out before
  // WideLength, which would read through it as a pointer.
  if (windowsPath == nullptr || IS_INTRESOURCE(windowsPath) ||
      machine::MapWindowsPath(std::u16string_view(windowsPath, crt::WideLength(windowsPath)), host) != ERROR_SUCCESS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  std::ifstream in(host, std::ios::binary);
  if (!in) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gdi
