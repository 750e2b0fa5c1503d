#include "htmlui/windows/NotificationGroups.h"

#include <algorithm>

namespace htmlui {

void NotificationGroups::Subscribe(int group, std::u16string_view id) {
  if (!id.empty() && IsGroup(group)) {
    groups_[static_cast<size_t>(group)].emplace_back(id);
  }
}

void NotificationGroups::Unsubscribe(std::u16string_view id) {
  for (std::vector<std::u16string>& members : groups_) {
    const auto found = std::find(members.begin(), members.end(), id);
    if (found != members.end()) {
      members.erase(found);
    }
  }
}

void NotificationGroups::Clear() {
  for (std::vector<std::u16string>& members : groups_) {
    members.clear();
  }
}

std::vector<std::u16string> NotificationGroups::Members(int group) const {
  return IsGroup(group) ? groups_[static_cast<size_t>(group)] : std::vector<std::u16string>();
}

}  // namespace htmlui
