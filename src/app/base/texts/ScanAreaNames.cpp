/*
 * Splits a list of scan areas and joins their display texts. Each item is compared with a fixed
 * table, and a match is replaced by its language string. Items without a match pass through
 * unchanged.
 */
#include "app/base/texts/ScanAreaNames.h"

#include <array>
#include <vector>

#include "htmlui/elements/StringSplitting.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

struct AreaName {
  const char16_t* area;
  UINT stringId;
};

constexpr std::array<AreaName, 16> kAreaNames = {{
    {u"AllHarddisks", 379},
    {u"DisketteA", 387},
    {u"DiskC", 380},
    {u"SystemDisk", 431},
    {u"Interactive", 378},
    {u"AllMedia", 381},
    {u"MediaFloppy", 382},
    {u"MediaCDDVD", 383},
    {u"*RTK-QUICK", 394},
    {u"*RTK-FULL", 393},
    {u"*RTK-SUPERQUICK", 430},
    {u"Memory", 384},
    {u"QuickMemory", 428},
    {u"Startup", 427},
    {u"QuickStartup", 388},
    {u"QuickStartupMem", 429},
}};

std::u16string DisplayTextOf(const std::u16string& area) {
  for (const AreaName& row : kAreaNames) {
    if (area == row.area) {
      return htmlui::LanguageString(row.stringId);
    }
  }
  return area;
}

}  // namespace

void FormatScanAreaNames(const std::u16string& areas, std::u16string& names) {
  std::vector<std::u16string> items;
  SplitStringQuoted(0, true, u";", areas, items);
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator depends on the item's index, not on `names`: text already there is followed
    // directly by the first area. Items "Memory" and "D:\Data" append string 384, ", " and
    // "D:\Data".
    if (i > 0) {
      names += u", ";
    }
    names += DisplayTextOf(items[i]);
  }
}
