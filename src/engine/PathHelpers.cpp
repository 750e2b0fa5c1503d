/*
 * Joins paths as plain text and builds two product folders below the common application data
 * folder. The join does not touch the disk and does not resolve "..".
 */
#include "engine/PathHelpers.h"

#include "fs/Files.h"
#include "fs/KnownFolders.h"
#include "utilities/TrimRight.h"

namespace {

constexpr std::u16string_view kBlanks = u" \t";

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string TrimBlanks(std::u16string_view text) {
  std::u16string trimmed(text);
  TrimRight(trimmed, kBlanks);
  const size_t first = trimmed.find_first_not_of(kBlanks);
  trimmed.erase(0, first == std::u16string::npos ? trimmed.size() : first);
  return trimmed;
}

// The length test keeps a lone quote from counting as both ends, which would make the size - 2 in
// PathCombine wrap around.
bool IsQuoted(std::u16string_view text) { return text.size() >= 2 && text.front() == u'"' && text.back() == u'"'; }

std::u16string CommonAppDataFolderJoinedWith(std::u16string_view rest) {
  WCHAR folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return {};
  }
  std::u16string path(folder);
  path += u'\\';
  path += rest;
  // MAX_PATH includes the terminating NUL, so 259 characters pass and 260 give an empty string.
  return path.size() < MAX_PATH ? path : std::u16string();
}

}  // namespace

std::u16string PathCombine(std::u16string_view base, std::u16string_view part) {
  std::u16string joined = TrimBlanks(base);
  const bool quoted = IsQuoted(joined);
  // The quotes come off so that the part lands inside them: "C:\My App" with x.ini becomes "C:\My
  // App\x.ini".
  if (quoted) {
    joined = joined.substr(1, joined.size() - 2);
  }
  if (joined.empty()) {
    joined = part;
  } else if (!part.empty()) {
    // One separator on either side is enough; if both sides bring one, both are kept.
    if (!IsSeparator(joined.back()) && !IsSeparator(part.front())) {
      joined += u'\\';
    }
    joined += part;
  }
  if (quoted) {
    joined.insert(joined.begin(), u'"');
    joined.push_back(u'"');
  }
  return joined;
}

std::u16string GetZemroAppDataFolder() { return CommonAppDataFolderJoinedWith(u"ZEMRO Software\\Zemro"); }

std::u16string GetZemroPersistentDataFolder() {
  return CommonAppDataFolderJoinedWith(u"ZEMRO Software\\Persistent Data\\Zemro");
}
