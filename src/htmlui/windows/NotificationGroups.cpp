/*
 * Keeps an ordered list of element ids for each event code, with a range check before an event is
 * used as array index.
 */
#include "htmlui/windows/NotificationGroups.h"

#include <algorithm>

namespace htmlui {

void NotificationGroups::Subscribe(AppEvent event, std::u16string_view id) {
  if (!id.empty() && IsGroup(event)) {
    groups_[EventCode(event)].emplace_back(id);
  }
}

void NotificationGroups::Unsubscribe(std::u16string_view id) {
  for (std::vector<std::u16string>& members : groups_) {
    const auto found = std::find(members.begin(), members.end(), id);
    if (found != members.end()) {
      // One entry goes per group: an id subscribed twice to an event is still in once after this.
      members.erase(found);
    }
  }
}

void NotificationGroups::Clear() {
  for (std::vector<std::u16string>& members : groups_) {
    members.clear();
  }
}

std::vector<std::u16string> NotificationGroups::Members(AppEvent event) const {
  return IsGroup(event) ? groups_[EventCode(event)] : std::vector<std::u16string>();
}

}  // namespace htmlui
