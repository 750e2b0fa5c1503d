/*
 * Holds the process's single set of resource modules and reads strings from its language module,
 * by number or by decimal text. The UI language id is kept apart in an atomic, so threads may read
 * and set it without a lock.
 */
#include "htmlui/resources/UiResourceModules.h"

#include <atomic>
#include <charconv>
#include <iterator>
#include <string_view>

#include "crt/Utf.h"

namespace htmlui {
namespace {

std::atomic<DWORD> g_uiLanguageId{1033};
constexpr int kNumberedStringCapacity = 9999;

}  // namespace

UiResourceModules& ResourceModules() {
  // Built on the first call; the language makes that initialization thread-safe.
  static UiResourceModules modules;
  return modules;
}

std::u16string LanguageString(UINT id) {
  WCHAR text[1024] = {};
  const int length = ResourceModules().language.LoadStringLocked(id, text, static_cast<int>(std::size(text)));
  return std::u16string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

std::u16string LanguageStringNumbered(const char16_t* decimal) {
  const std::string narrow = crt::Utf16ToUtf8(decimal);
  UINT id = 0;
  // Parsing stops at the first non-digit, so "12ab" loads string 12; " 12", "-5" and a number too
  // large for UINT give an empty result.
  if (std::from_chars(narrow.data(), narrow.data() + narrow.size(), id).ec != std::errc()) {
    return {};
  }
  std::u16string text(kNumberedStringCapacity + 1, u'\0');
  ResourceModules().language.LoadStringLocked(id, text.data(), kNumberedStringCapacity + 1);
  // Cuts the full-size buffer back to the text before the first null.
  text.resize(std::u16string_view(text.c_str()).size());
  return text;
}

DWORD UiLanguageId() { return g_uiLanguageId.load(); }
void SetUiLanguageId(DWORD languageId) { g_uiLanguageId.store(languageId); }

}  // namespace htmlui
