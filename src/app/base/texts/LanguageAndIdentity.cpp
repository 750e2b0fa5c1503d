/*
 * Produces short identifying texts: the UI language's code, the hardware id in hexadecimal and a
 * shortened digest. The three are independent and keep no state between calls. A failed language
 * lookup falls back to a default, while a failed hardware id gives an empty text.
 */
#include "app/base/texts/LanguageAndIdentity.h"

#include <array>
#include <vector>

#include "app/base/texts/TextConversion.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Locale.h"
#include "engine/interfaces/UiLanguageSetting.h"
#include "suite/common/Checksums.h"
#include "suite/common/HardwareId.h"

namespace {

constexpr const char16_t* kDefaultLanguageCode = u"en";
constexpr DWORD kTraditionalChinese = 1028;
constexpr size_t kDigestBytesShown = 8;

std::u16string IsoLanguageName(LCID locale) {
  // The call without a buffer only asks for the size, terminator included, so the second call fits
  // exactly.
  const int size = GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, nullptr, 0);
  if (size <= 0) {
    return {};
  }
  std::vector<char16_t> name(static_cast<size_t>(size), u'\0');
  if (GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, name.data(), size) == 0) {
    return {};
  }
  return name.data();
}

}  // namespace

std::u16string GetUiLanguageIsoCode(IZemroCore* core) {
  const DWORD language = GetUILanguage(core);
  // Tested before the lookup because ISO 639 names both Chinese scripts "zh".
  if (language == kTraditionalChinese) {
    return u"tw";
  }
  const std::u16string name = IsoLanguageName(static_cast<LCID>(language));
  return name.empty() ? kDefaultLanguageCode : name;
}

std::u16string GetHardwareIdString() {
  std::array<BYTE, kHardwareIdSize> id{};
  if (GetHardwareId(0, id.data(), kHardwareIdSize) != ERROR_SUCCESS) {
    return {};
  }
  std::u16string text;
  BytesToHex(text, id.data(), id.size(), false);
  return text;
}

std::u16string MakeMachineDigestText(const std::u16string& text) {
  std::array<BYTE, kMdaDigestSize> digest{};
  // The terminator is hashed too: "ab" feeds 6 bytes, and an empty text 2. Leaving it out would
  // change every digest.
  mdaGenerate(text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)), digest.data());
  std::u16string digestText = u"0x";
  for (size_t i = 0; i < kDigestBytesShown; ++i) {
    digestText += crt::FormatW(u"%02X", digest[i]);
  }
  return digestText;
}
