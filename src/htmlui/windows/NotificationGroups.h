#pragma once

// The application events an HTML window passes on to page elements: 49 groups, each the ordered ids of
// the elements that subscribed to it (an id may be there more than once).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "notify/core/AppEvent.h"

namespace htmlui {

class NotificationGroups {
 public:
  static constexpr int kGroupCount = 49;

  // Nothing for an empty id or an event outside 0 to 48.
  void Subscribe(AppEvent event, std::u16string_view id);
  // Removes the first occurrence of the id from every group.
  void Unsubscribe(std::u16string_view id);
  void Clear();
  // Empty for an event outside 0 to 48.
  std::vector<std::u16string> Members(AppEvent event) const;

 private:
  static bool IsGroup(AppEvent event) { return EventCode(event) < kGroupCount; }

  std::array<std::vector<std::u16string>, kGroupCount> groups_;
};

}  // namespace htmlui
