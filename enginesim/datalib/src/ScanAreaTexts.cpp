/*
 * Turns a semicolon-separated path list into a newly allocated text and remembers it by its
 * address. Release looks that address up, frees the text and nulls the caller's pointer. The map
 * owns the buffers, and its mutex covers issuing, release and counting.
 */
#include "ScanAreaTexts.h"

#include <algorithm>
#include <string>

#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

bool IsLowerLetter(WCHAR c) { return c >= u'a' && c <= u'z'; }

std::u16string AreaText(std::u16string text) {
  std::replace(text.begin(), text.end(), u'/', u'\\');
  bool pathStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    // A drive letter counts only at the start of a path, so "c:/a;d:/b" becomes "C:\a;D:\b".
    if (pathStart && i + 1 < text.size() && text[i + 1] == u':' && IsLowerLetter(text[i])) {
      text[i] = static_cast<WCHAR>(text[i] - u'a' + u'A');
    }
    pathStart = text[i] == u';';
  }
  return text;
}

}  // namespace

DWORD ScanAreaTexts::Convert(LPCWSTR paths, LPWSTR* result) {
  if (paths == nullptr || result == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  *result = nullptr;
  const std::u16string text = AreaText(paths);
  if (text.empty()) {
    return ERROR_SUCCESS;
  }
  auto copy = std::make_unique<WCHAR[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), copy.get());
  *result = copy.get();
  const std::lock_guard lock(mutex_);
  // The key is the buffer's own address, which the move into the map leaves unchanged, so the
  // pointer already given to the caller stays valid.
  issued_.emplace(copy.get(), std::move(copy));
  return ERROR_SUCCESS;
}

DWORD ScanAreaTexts::Release(LPWSTR* result) {
  if (result == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::lock_guard lock(mutex_);
  // Erasing frees the buffer; a second release of the same text, or a null one, finds no entry and
  // is refused.
  if (issued_.erase(*result) == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  *result = nullptr;
  return ERROR_SUCCESS;
}

size_t ScanAreaTexts::IssuedCount() {
  std::lock_guard lock(mutex_);
  return issued_.size();
}

}  // namespace enginesim
