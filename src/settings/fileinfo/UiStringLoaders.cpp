/*
 * Finds a string of the loaded language module by an id given as text or by a name.
 * LoadStringByIdText leaves the search to the module's own loader, while LoadStringForLanguage
 * walks the string blocks itself so that it can ask for one exact language and then for 1033. It
 * holds the module's lock from the load check to the end of the copy, because the found text is a
 * view into the module's resource memory.
 */
#include "settings/fileinfo/UiStringLoaders.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"

namespace {

constexpr LANGID kFallbackLanguage = 1033;
constexpr UINT kStringsPerBlock = 16;
// Also keeps the block number within a WORD: id 1,048,576 would wrap round to block 1.
constexpr UINT kLargestStringId = 0xFFFF;

// The id of a decimal text, saturating as the home conversion does; nothing for a text that is no number, a
// negative one, or one that saturates.
std::optional<UINT> StringId(LPCWSTR idText) {
  if (idText == nullptr) {
    return std::nullopt;
  }
  const std::u16string_view text(idText, crt::WideLength(idText));
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    return std::nullopt;
  }
  long long value = 0;
  for (const char16_t digit : text) {
    // Clamping after each digit keeps the product within long long however many digits follow.
    value = std::min<long long>(value * 10 + (digit - u'0'), INT_MAX);
  }
  if (value == INT_MAX) {
    return std::nullopt;
  }
  return static_cast<UINT>(value);
}

// The string at that place of a string block, as far as the block's size holds it.
std::optional<std::u16string_view> BlockString(HMODULE module, HRSRC block, UINT place) {
  const auto* units = static_cast<const char16_t*>(LockResource(LoadResource(module, block)));
  if (units == nullptr) {
    return std::nullopt;
  }
  const size_t count = SizeofResource(module, block) / sizeof(char16_t);
  size_t at = 0;
  // Each string is a length unit followed by that many units, without a terminator. With lengths
  // 2, 0 and 3, place 2 starts at unit 4.
  for (UINT index = 0; index < place && at < count; ++index) {
    at += 1 + units[at];
  }
  // The first test must come first: past the end, the subtraction would wrap and units[at] would
  // lie outside the block.
  if (at >= count || count - at - 1 < units[at]) {
    return std::nullopt;
  }
  return std::u16string_view(units + at + 1, units[at]);
}

// The non-empty string of the module in exactly that language.
std::optional<std::u16string_view> LanguageString(HMODULE module, UINT id, LANGID language) {
  // Blocks hold 16 ids each and are numbered from 1: id 35 is place 3 of block 3.
  HRSRC block =
      FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(static_cast<WORD>(id / kStringsPerBlock + 1)), language);
  const auto text = block != nullptr ? BlockString(module, block, id % kStringsPerBlock) : std::nullopt;
  // An unused place has length 0, so empty counts as missing and lets the fallback run.
  return text && !text->empty() ? text : std::nullopt;
}

}  // namespace

bool LoadStringByIdText(LPCWSTR idText, LPWSTR buffer, int size) {
  const std::optional<UINT> id = StringId(idText);
  return id && htmlui::ResourceModules().language.LoadStringLocked(*id, buffer, size) > 0;
}

bool LoadStringForLanguage(LPCWSTR idText, LPWSTR buffer, int size, LANGID language) {
  const std::optional<UINT> id = StringId(idText);
  if (!id || *id > kLargestStringId || buffer == nullptr || size <= 0) {
    return false;
  }
  ResDLL& module = htmlui::ResourceModules().language;
  crt::MutexLock hold(module.Lock());
  if (!module.IsLoaded()) {
    return false;
  }
  std::optional<std::u16string_view> text = LanguageString(module.Module(), *id, language);
  if (!text && language != kFallbackLanguage) {
    text = LanguageString(module.Module(), *id, kFallbackLanguage);
  }
  if (!text) {
    return false;
  }
  // A cut text still counts as success: "Hello" with size 4 gives "Hel".
  const size_t copied = std::min<size_t>(text->size(), static_cast<size_t>(size) - 1);
  std::copy_n(text->begin(), copied, buffer);
  buffer[copied] = u'\0';
  return true;
}

const char16_t* LookupNamedString(LPCWSTR name) {
  const std::u16string* text =
      name != nullptr ? htmlui::ResourceModules().language.FindString(std::u16string(name)) : nullptr;
  return text != nullptr ? text->c_str() : nullptr;
}
