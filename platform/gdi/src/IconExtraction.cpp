#include "gdi/IconExtraction.h"

#include <string>
#include <string_view>

#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "gdi/Images.h"
#include "modules/SystemModules.h"

namespace {

// Programs look the function up in "user32.dll" by name.
[[maybe_unused]] const bool g_exported = [] {
  modules::RegisterSystemExport(u"user32.dll", "PrivateExtractIconsW",
                                reinterpret_cast<FARPROC>(&PrivateExtractIconsW));
  return true;
}();

constexpr std::u16string_view kIconExtension = u".ico";

// The icon file that holds the file's icons: itself, or the one beside a program or library.
std::u16string IconFileOf(std::u16string_view file) {
  const size_t folderEnd = file.find_last_of(u"\\/");
  const size_t nameStart = folderEnd == std::u16string_view::npos ? 0 : folderEnd + 1;
  const size_t dot = file.rfind(u'.');
  const bool hasExtension = dot != std::u16string_view::npos && dot > nameStart;
  if (hasExtension && crt::AsciiToLower(file.substr(dot)) == kIconExtension) {
    return std::u16string(file);
  }
  return std::u16string(hasExtension ? file.substr(0, dot) : file) + std::u16string(kIconExtension);
}

}  // namespace

UINT PrivateExtractIconsW(LPCWSTR file, int index, int width, int height, HICON* icons, UINT* ids, UINT count, UINT) {
  if (file == nullptr || index < 0) {
    return 0;
  }
  const std::u16string iconFile = IconFileOf(std::u16string_view(file, crt::WideLength(file)));
  const auto icon =
      static_cast<HICON>(LoadImageW(nullptr, iconFile.c_str(), IMAGE_ICON, width, height, LR_LOADFROMFILE));
  if (icon == nullptr) {
    return 0;
  }
  // One icon file holds one icon.
  if (icons == nullptr || index > 0 || count == 0) {
    DestroyIcon(icon);
    return icons == nullptr ? 1 : 0;
  }
  icons[0] = icon;
  if (ids != nullptr) {
    ids[0] = 0;
  }
  return 1;
}
