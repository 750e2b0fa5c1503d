/*
 * Fetches a status code's text through a zeroed buffer.
 */
#include "app/texts/ErrorText.h"

#include <vector>

namespace {

constexpr DWORD kErrorTextSize = 10000;

}  // namespace

std::u16string GetErrorText(CZemroUtil& util, DWORD code) {
  std::vector<char16_t> buffer(kErrorTextSize, u'\0');
  util.GetErrorString(code, buffer.data(), kErrorTextSize);
  // Ends the text even if the buffer was filled, leaving at most 9999 characters.
  buffer.back() = u'\0';
  return buffer.data();
}
