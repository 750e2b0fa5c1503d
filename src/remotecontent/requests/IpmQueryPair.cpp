/*
 * Writes one pair to the end of an address, either percent-encoding the value's ANSI bytes or
 * cutting the raw value at its first "&".
 */
#include "remotecontent/requests/IpmQueryPair.h"

#include <string>

#include "crt/CodePages.h"
#include "engine/UrlEncode.h"

namespace {

std::string InAnsiCodePage(std::u16string_view text) {
  const int length = static_cast<int>(text.size());
  // The first call only measures. As the length is passed explicitly, no terminator is counted; an
  // empty text gives size 0 and thus an empty string.
  const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
  }
  return bytes;
}

std::u16string PercentEncoded(std::u16string_view value) {
  const std::string encoded = UrlEncodeA(InAnsiCodePage(value));
  return std::u16string(encoded.begin(), encoded.end());
}

}  // namespace

void AppendIpmPair(std::u16string& url, std::u16string_view key, std::u16string_view value, bool encodedForm) {
  // In the encoded form "a&b=1" becomes "a", a value without "&" stays whole, and "&b=1" becomes
  // empty and writes no pair. The key is appended as it is in both forms.
  const std::u16string written =
      encodedForm ? std::u16string(value.substr(0, value.find(u'&'))) : PercentEncoded(value);
  if (!written.empty()) {
    url.append(key).append(u"=").append(written).append(u"&");
  }
}
