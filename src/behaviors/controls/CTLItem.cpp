#include "behaviors/controls/CTLItem.h"

#include <algorithm>
#include <string_view>

#include "crt/CaseFold.h"
#include "gdi/Gdi.h"

namespace {

bool IsDigitsOnly(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
}

int SignOf(int value) { return (value > 0) - (value < 0); }

// Integer order of two digit texts of any length: without leading zeros the longer is the larger, and
// two of the same length order as their digits do.
int CompareAsNumbers(std::u16string_view own, std::u16string_view other) {
  own.remove_prefix(std::min(own.find_first_not_of(u'0'), own.size()));
  other.remove_prefix(std::min(other.find_first_not_of(u'0'), other.size()));
  if (own.size() != other.size()) {
    return own.size() < other.size() ? -1 : 1;
  }
  return SignOf(own.compare(other));
}

}  // namespace

CTLItem::CTLItem(int iconIndex) : textColor(GetSysColor(COLOR_WINDOWTEXT)), iconIndex(iconIndex) {}

bool CTLItem::IsEqual(const CTLItem*) const { return false; }

void CTLItem::Draw(CDC*, const RECT&) {}

LPCTSTR CTLItem::GetText(int) const { return nullptr; }

LPCTSTR CTLItem::GetKey() const { return nullptr; }

int CTLItem::Compare(const CTLItem* other, const SortParams& params) const {
  if (other == nullptr) {
    return 1;
  }
  const LPCTSTR ownText = GetText(params.column);
  const LPCTSTR otherText = other->GetText(params.column);
  if (ownText == nullptr || otherText == nullptr) {
    return 0;
  }
  const std::u16string_view own(ownText);
  const std::u16string_view theirs(otherText);
  if (own.empty() != theirs.empty()) {
    return own.empty() ? 1 : -1;
  }
  // Numbers run from the largest down when ascending, the reverse of the text order.
  const int order = !own.empty() && IsDigitsOnly(own) && IsDigitsOnly(theirs)
                        ? -CompareAsNumbers(own, theirs)
                        : SignOf(crt::CompareIgnoreAsciiCase(own, theirs));
  return params.ascending ? order : -order;
}
