/*
 * Translates between the rows of a list and its stored text, with four values per row: three flags
 * and the entry text. ListToText lets the base class collect the cell values and packs each group
 * of four into one entry. TextToList unpacks the entries into the same flat list and hands it to
 * FillRows, so both directions must keep the same order and group size. Presses on the check boxes
 * are answered here before the base class sees them.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListExclud.h"

#include <array>
#include <string>
#include <string_view>

#include "settings/behaviors/list/DataRows.h"
#include "settings/behaviors/list/ListElementHelpers.h"

using htmlayout::dom::element;

namespace {

// The check boxes R, W and X, then the entry text.
constexpr size_t kValuesPerEntry = 4;
// The order matches the check boxes in a row, since a letter's index is also the offset of its
// value within the group of four.
constexpr std::array<char16_t, 3> kFlagLetters{u'R', u'W', u'X'};

bool IsFlagPress(const MOUSE_PARAMS& params) {
  return (params.cmd & ~(SINKING | HANDLED)) == MOUSE_DOWN &&
         listhelpers::Attribute(element(params.target), "type") == u"checkbox";
}

std::u16string EntryText(const ZmBehav_PropertyList::Values& values, size_t first) {
  std::u16string flags;
  for (size_t k = 0; k < kFlagLetters.size(); ++k) {
    if (values[first + k] == u"1") {
      flags += kFlagLetters[k];
    }
  }
  const std::u16string& entry = values[first + kFlagLetters.size()];
  return flags.size() == kFlagLetters.size() ? entry : u'<' + flags + u'>' + entry;
}

// The three flags as "1" or "0", then the entry text.
void AppendEntryValues(std::u16string_view part, ZmBehav_PropertyList::Values& values) {
  std::array<bool, 3> flags{true, true, true};
  std::u16string_view entry = part;
  if (part.starts_with(u'<')) {
    flags = {false, false, false};
    const size_t close = part.find(u'>');
    // For "<RW>abc" close is 3, so the two characters after the bracket are scanned: R and W
    // become true, X stays false and the entry is "abc". Letters may come in any order, and
    // unknown ones are ignored.
    for (const char16_t c : part.substr(1, close == std::u16string_view::npos ? part.npos : close - 1)) {
      for (size_t k = 0; k < kFlagLetters.size(); ++k) {
        flags[k] = flags[k] || c == kFlagLetters[k];
      }
    }
    if (close != std::u16string_view::npos && close + 1 < part.size()) {
      entry = part.substr(close + 1);
    }
  }
  for (const bool flag : flags) {
    values.push_back(flag ? u"1" : u"0");
  }
  values.emplace_back(entry);
}

}  // namespace

ZmBehav_PropertyListExclud::ZmBehav_PropertyListExclud(ZmAppContext& application)
    : ZmBehav_PropertyList(application, "ZmBehav_PropertyListExclud", kListEvents) {}

BOOL ZmBehav_PropertyListExclud::handle_mouse(HELEMENT element, MOUSE_PARAMS& params) {
  if (IsFlagPress(params)) {
    // The box toggles itself; only its row must not be selected for it. The base selects on the way down.
    return (params.cmd & HANDLED) != 0 ? TRUE : FALSE;
  }
  return ZmBehav_PropertyList::handle_mouse(element, params);
}

DWORD ZmBehav_PropertyListExclud::ListToText(HELEMENT list, std::u16string& text, Values*) {
  Values values;
  std::u16string unused;
  if (const DWORD status = ZmBehav_PropertyList::ListToText(list, unused, &values); status != 0) {
    return status;
  }
  // A trailing group of fewer than four values is left out, which also keeps EntryText within
  // bounds.
  for (size_t first = 0; first + kValuesPerEntry <= values.size(); first += kValuesPerEntry) {
    if (first > 0) {
      text += u';';
    }
    text += EntryText(values, first);
  }
  return 0;
}

DWORD ZmBehav_PropertyListExclud::TextToList(HELEMENT list, std::u16string_view text) {
  ReleaseDataRows(GetTable(list));
  Values values;
  for (const std::u16string& part : SplitEntries(text, u'"')) {
    AppendEntryValues(part, values);
  }
  return FillRows(list, values);
}
