/*
 * Turns an edition's type number into its code word and language-module names through one table.
 * Display names by type go in two steps, type to code word and code word to string, so both share
 * the same fallback. The string id lookup has no such fallback.
 */
#include "app/base/texts/EditionTexts.h"

#include <array>

#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr const char16_t* kFreeEdition = u"free_zm";

struct EditionRow {
  int32_t type;
  const char16_t* codeWord;
  UINT displayNameId;
  UINT nameStringId;
};

// Every type outside the table shows as the free edition, the first row.
constexpr std::array<EditionRow, 5> kEditions = {{
    {1, kFreeEdition, 368, 807},
    {2, u"pro_zm", 369, 808},
    {3, u"suite", 370, 809},
    {12, u"summit", 568, 569},
    {14, u"business", 861, 862},
}};

const EditionRow* FindEditionByType(int32_t editionType) {
  for (const EditionRow& row : kEditions) {
    if (row.type == editionType) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

std::u16string GetEditionCode(int32_t editionType, IZemroCore* core) {
  // Without an engine the type stays -1, which matches no row and ends as the free edition.
  if (editionType == kInstalledEdition && core != nullptr) {
    editionType = core->GetEdition();
  }
  const EditionRow* row = FindEditionByType(editionType);
  return row != nullptr ? row->codeWord : kFreeEdition;
}

std::u16string GetEditionDisplayName(const std::u16string& codeWord) {
  for (const EditionRow& row : kEditions) {
    if (codeWord == row.codeWord) {
      return htmlui::LanguageString(row.displayNameId);
    }
  }
  return kFreeEdition;
}

// An unlisted type such as 5 first becomes "free_zm", so it shows string 368 and not the bare code
// word.
std::u16string GetEditionDisplayNameForType(int32_t editionType, IZemroCore* core) {
  return GetEditionDisplayName(GetEditionCode(editionType, core));
}

UINT GetEditionNameStringId(IZemroCore* core) {
  // -1 matches no row, which gives 0.
  const int32_t editionType = core != nullptr ? core->GetEdition() : kInstalledEdition;
  const EditionRow* row = FindEditionByType(editionType);
  return row != nullptr ? row->nameStringId : 0;
}
