/*
 * Builds the path of the HTMLayout library once, on the first call, and returns the same static
 * buffer from then on.
 */
#include "app/base/runtime/HtmlayoutModulePath.h"

#include <algorithm>
#include <array>
#include <string>

#include "modules/Modules.h"

namespace {

std::array<WCHAR, MAX_PATH> MakeModulePath() {
  std::array<WCHAR, MAX_PATH> buffer{};
  std::u16string path = modules::ProgramPath();
  path.erase(path.find_last_of(u'\\') + 1);
  path += u"HTMLayout.dll";
  // At most 259 characters are copied into the zeroed buffer, so a terminator always remains; a
  // longer path is cut.
  std::copy_n(path.begin(), std::min<size_t>(path.size(), buffer.size() - 1), buffer.begin());
  return buffer;
}

}  // namespace

LPCWSTR InitHtmlayoutModulePath() {
  static const std::array<WCHAR, MAX_PATH> path = MakeModulePath();
  return path.data();
}
