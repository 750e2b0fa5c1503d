/*
 * Carries the typed addresses of a page's drop-down from one visit to the next through a string
 * the engine stores. attached reads that string and inserts one item per entry, marked user_typed;
 * detached collects the items with that mark and writes the string anew, so the mark is what links
 * the two. Without an engine nothing is restored or stored, while the base class's attach and
 * detach still run.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListFWAddresses.h"

#include <string>
#include <vector>

#include "engine/interfaces/IZemroCore.h"
#include "htmlui/ZmAppContext.h"
#include "settings/behaviors/list/DataRows.h"

using htmlayout::dom::element;

namespace {

constexpr DWORD kHistorySize = 4000;

element AddressDropDown(HELEMENT list) { return element(list).root().find_first(u"#addresses"); }

// The restored items go after the last group item, among the items, or first when the page has none.
struct RestorePlace {
  element container;
  UINT position;
};

// With the last group item at index 4 the restored items start at position 5; without a group item
// they start at position 0 of the first item's parent.
RestorePlace PlaceAfterLastGroup(const element& addresses) {
  const element lastGroup = addresses.find_first(u"li[last_group]");
  if (lastGroup.is_valid()) {
    return {lastGroup.parent(), lastGroup.index() + 1};
  }
  const element firstItem = addresses.find_first(u"li");
  return {firstItem.is_valid() ? firstItem.parent() : addresses, 0};
}

}  // namespace

ZmBehav_PropertyListFWAddresses::ZmBehav_PropertyListFWAddresses(ZmAppContext& application)
    : ZmBehav_PropertyListFWAddresses(application, "ZmBehav_PropertyListFWAddresses", kListEvents) {}

ZmBehav_PropertyListFWAddresses::ZmBehav_PropertyListFWAddresses(ZmAppContext& application, const char* name,
                                                                 UINT subscription)
    : ZmBehav_PropertyList(application, name, subscription) {}

void ZmBehav_PropertyListFWAddresses::attached(HELEMENT he) {
  ZmBehav_PropertyList::attached(he);
  IZemroCore* core = Application().Core();
  element addresses = AddressDropDown(he);
  if (core == nullptr || !addresses.is_valid()) {
    return;
  }
  std::u16string history(kHistorySize, u'\0');
  if (core->GetUIString(kHistoryName, history.data(), kHistorySize) != 0) {
    return;
  }
  RestorePlace place = PlaceAfterLastGroup(addresses);
  // c_str() cuts the buffer at its first terminator; the string itself is always 4000 characters
  // long.
  const std::vector<std::u16string> entries = SplitEntries(history.c_str());
  for (size_t k = 0; k < entries.size(); ++k) {
    element item = element::create("li", entries[k].c_str());
    // Adding k keeps the stored order: from position 5 on, the entries land at 5, 6, 7.
    place.container.insert(item, place.position + static_cast<UINT>(k));
    item.set_attribute("val", entries[k].c_str());
    // Every restored address stays the user's, so it survives the next visit too.
    item.set_attribute("user_typed", u"");
  }
}

void ZmBehav_PropertyListFWAddresses::detached(HELEMENT he) {
  const element addresses = AddressDropDown(he);
  std::u16string history;
  for (const element& item : addresses.is_valid() ? addresses.find_all(u"li[user_typed]") : std::vector<element>()) {
    history += item.text() + u';';
  }
  ZmBehav_PropertyList::detached(he);
  if (IZemroCore* core = Application().Core(); core != nullptr) {
    // An empty history is written too, replacing what was stored before.
    core->SetUIString(kHistoryName, history.c_str());
  }
}
