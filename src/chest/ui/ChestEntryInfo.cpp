/*
 * Fills a chest entry from name and value texts, and derives from it what the window shows and the
 * scan needs: time texts, the original path and the name of a scan copy. StoreChestValue takes one
 * value at a time, and a later value of a known name replaces the earlier one. No state is kept
 * outside the entry.
 */
#include "chest/ui/ChestEntryInfo.h"

#include <array>
#include <cstdint>
#include <ctime>

#include "app/base/texts/LocalDateTimeText.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "crt/TimeZone.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr UINT kNoVirusString = 237;

// An unknown word leaves the category as it was, which for a fresh entry is kChestCategoryVir.
int CategoryOf(std::u16string_view value, int current) {
  if (value == u"Vir") {
    return kChestCategoryVir;
  }
  if (value == u"System") {
    return kChestCategorySystem;
  }
  if (value == u"User") {
    return kChestCategoryUser;
  }
  return current;
}

}  // namespace

void StoreChestValue(ChestEntryInfo& entry, std::u16string_view name, std::u16string_view value) {
  if (name == u"FileSize") {
    entry.FileSize = static_cast<uint32_t>(crt::LeadingInt32(value));
  } else if (name == u"Category") {
    entry.Category = CategoryOf(value, entry.Category);
  } else if (name == u"Restore") {
    // Exactly "no" gives 0; any other text, even an empty one or "No", gives 1.
    entry.Restore = value == u"no" ? 0 : 1;
  } else if (name == u"FileTime") {
    entry.FileTime = crt::LeadingInt32(value);
  } else if (name == u"TransferTime") {
    entry.TransferTime = crt::LeadingInt32(value);
  } else if (name == u"SubmitTime") {
    entry.SubmitTime = crt::LeadingInt32(value);
  } else if (name == u"OrigFileName") {
    entry.OrigFileName = value;
  } else if (name == u"OrigFolder") {
    entry.OrigFolder = value;
  } else if (name == u"Comment") {
    entry.Comment = value;
  } else if (name == u"Virus") {
    // The fixed word is swapped for the language module's text, so Virus holds display text and
    // cannot be compared with "novirus" later.
    entry.Virus = value == u"novirus" ? htmlui::LanguageString(kNoVirusString) : std::u16string(value);
  } else {
    // Both lists grow together, so the same index in each belongs to one pair; a repeated name is
    // added again.
    entry.ExtraNames.emplace_back(name);
    entry.ExtraValues.emplace_back(value);
  }
}

std::u16string ChestTimeText(int32_t time) {
  std::u16string text;
  // 0 means the text was made in the user's own formats; anything else falls through to the fixed
  // form.
  if (JoinTwoStringsWithSpace(text, time) == 0) {
    return text;
  }
  const int64_t seconds = time;
  // Null comes back for a time the C runtime cannot convert, such as one before 1970.
  const std::tm* local = _localtime64(&seconds);
  if (local == nullptr) {
    return {};
  }
  std::array<char, 64> fixed{};
  const size_t length = std::strftime(fixed.data(), fixed.size(), "%d.%m.%Y %H:%M:%S", local);
  // The format yields only ASCII digits and punctuation, so widening char by char is correct.
  return std::u16string(fixed.data(), fixed.data() + length);
}

std::u16string ChestTimeCell(int32_t time) { return time <= 0 ? std::u16string() : ChestTimeText(time); }

std::u16string ChestEntryFullPath(const ChestEntryInfo& entry) {
  std::u16string path = entry.OrigFolder;
  if (!path.empty() && path.back() != u'\\') {
    path += u'\\';
  }
  return path + entry.OrigFileName;
}

bool IsChestListablePath(std::u16string_view path) {
  return path.find_first_of(u"\";\r\n") == std::u16string_view::npos;
}

// ChestId 12 with "report.tar.gz" gives "12.gz", and with ".profile" just "12". Naming by id keeps
// entries with the same file name apart.
std::u16string ChestScanCopyName(const ChestEntryInfo& entry) {
  const size_t dot = entry.OrigFileName.rfind(u'.');
  std::u16string extension = dot == std::u16string::npos || dot == 0 ? u"" : entry.OrigFileName.substr(dot);
  // Taken from the last dot, it cannot hold "..".
  if (extension.find_first_of(u"\\/:") != std::u16string::npos) {
    extension.clear();
  }
  return crt::FormatW(u"%ld", static_cast<int32_t>(entry.ChestId)) + extension;
}

std::u16string ChestScanCopyTarget(const std::u16string& folder, const ChestEntryInfo& entry) {
  std::u16string target = folder;
  if (!target.empty() && target.back() != u'\\') {
    target += u'\\';
  }
  return target + ChestScanCopyName(entry);
}
