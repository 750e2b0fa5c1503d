/*
 * Turns a privacy item's text id into the number of its display string by a linear search of a
 * fixed table that ignores ASCII case. A null id and an unmatched one both give 0, so the result
 * does not tell them apart.
 */
#include "settings/adapters/sandbox/PrivacyItemStrings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct PrivacyItem {
  std::u16string_view id;
  UINT string;
};

// The count is part of the type: a new row needs a larger one, or the table no longer compiles.
constexpr std::array<PrivacyItem, 17> kItems{{
    {u"ID_System", 532},
    {u"ID_RecentDocuments", 534},
    {u"ID_UserAssistHistory", 535},
    {u"ID_RemoteDesktop", 536},
    {u"ID_MRUs", 537},
    {u"ID_CmnDlg_Open", 538},
    {u"ID_CmnDlg_SaveAs", 539},
    {u"ID_CmnDlg_Misc", 540},
    {u"ID_MemDumps", 541},
    {u"ID_WinLogs", 542},
    {u"ID_IE", 543},
    {u"ID_IECookies", 544},
    {u"ID_IETemp", 545},
    {u"ID_IERecentURLs", 546},
    {u"ID_MSOffice", 547},
    {u"ID_UserDefined", 548},
    {u"ID_AppData", 557},
}};

char16_t Lower(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Lengths must agree too, so "ID_IE" does not match "ID_IETemp".
bool SameIgnoringCase(std::u16string_view left, std::u16string_view right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](char16_t a, char16_t b) { return Lower(a) == Lower(b); });
}

}  // namespace

UINT GetPrivacyItemStringId(LPCWSTR id) {
  if (id == nullptr) {
    return 0;
  }
  const auto item = std::find_if(kItems.begin(), kItems.end(),
                                 [&](const PrivacyItem& candidate) { return SameIgnoringCase(candidate.id, id); });
  return item != kItems.end() ? item->string : 0;
}
