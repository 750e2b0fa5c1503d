/*
 * Fills the placeholders in a remote content address by plain text search. The screen size and
 * random digits go in first, and the visitor digest last, made by the caller's function from the
 * account found in the address.
 */
#include "notify/toasters/OnlineContentAddress.h"

#include "crt/Format.h"
#include "crt/Random.h"

namespace {

constexpr std::u16string_view kScreenPlaceholder = u"{SCREEN-RESOLUTION}";
constexpr std::u16string_view kRandomPlaceholder = u"{GA-RANDOM}";
constexpr std::u16string_view kVisitorPlaceholder = u"{utmvid}";
constexpr std::u16string_view kAccountKey = u"&utmac=";
constexpr size_t kRandomDigits = 10;
constexpr uint32_t kDecimalBase = 10;

void ReplaceAll(std::u16string& text, std::u16string_view placeholder, const std::u16string& value) {
  // The search resumes behind the inserted value, so a value that itself contains the placeholder
  // cannot cause an endless loop.
  for (size_t at = text.find(placeholder); at != std::u16string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::u16string UtmAccount(std::u16string_view address) {
  const size_t key = address.find(kAccountKey);
  if (key == std::u16string_view::npos) {
    return {};
  }
  const size_t start = key + kAccountKey.size();
  const size_t end = address.find(u'&', start);
  // "a&utmac=X1&b" gives "X1", but "a&utmac=X1" gives nothing, because the closing "&" is
  // required.
  return end == std::u16string_view::npos ? std::u16string() : std::u16string(address.substr(start, end - start));
}

std::u16string TenRandomDigits() {
  std::u16string digits;
  for (size_t i = 0; i < kRandomDigits; ++i) {
    digits += static_cast<char16_t>(u'0' + crt::RandomBelow(kDecimalBase));
  }
  return digits;
}

std::u16string FillOnlineContentAddress(std::u16string address, int screenWidth, int screenHeight,
                                        const std::function<std::u16string(const std::u16string&)>& visitorDigest) {
  if (address.find(kScreenPlaceholder) != std::u16string::npos) {
    ReplaceAll(address, kScreenPlaceholder, crt::FormatW(u"%dx%d", screenWidth, screenHeight));
  }
  if (address.find(kRandomPlaceholder) != std::u16string::npos) {
    // The digits are drawn once per address, so repeated placeholders receive the same number.
    ReplaceAll(address, kRandomPlaceholder, TenRandomDigits());
  }
  // This test is looser than the "&utmac=" key, so the digest function can be called with an empty
  // account.
  if (address.find(u"utmac") != std::u16string::npos && address.find(kVisitorPlaceholder) != std::u16string::npos) {
    ReplaceAll(address, kVisitorPlaceholder, visitorDigest(UtmAccount(address)));
  }
  return address;
}
