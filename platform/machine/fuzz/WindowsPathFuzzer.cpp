// Windows paths come from pages, settings and other processes: each one is normalised or refused, a
// normalised path normalises to itself, and no path maps to a host path outside the prefix's drives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

bool IsInside(const std::filesystem::path& host, const std::filesystem::path& root) {
  const std::filesystem::path normal = host.lexically_normal();
  const auto [rootEnd, hostEnd] = std::mismatch(root.begin(), root.end(), normal.begin(), normal.end());
  return rootEnd == root.end() && hostEnd != normal.end() && hostEnd->string().starts_with("drive_");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const machine::TemporaryPrefix prefix;
  const std::u16string path = crt::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  std::u16string normalized;
  // "\\?\" paths are taken literally (trailing dots and blanks stay), so only other paths must come out
  // of normalising in the form normalising keeps.
  const bool literal = path.starts_with(u"\\\\?\\");
  if (machine::NormalizeWindowsPath(path, normalized) == ERROR_SUCCESS && !literal) {
    std::u16string again;
    if (machine::NormalizeWindowsPath(normalized, again) != ERROR_SUCCESS || again != normalized) {
      std::abort();
    }
  }
  std::filesystem::path host;
  if (machine::MapWindowsPath(path, host) == ERROR_SUCCESS && !IsInside(host, prefix.Root().lexically_normal())) {
    std::abort();
  }
  return 0;
}
