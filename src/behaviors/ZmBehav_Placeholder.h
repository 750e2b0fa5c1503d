#pragma once

// Stands for a behaviour whose own class comes with its subsystem: it answers to the page's name with the
// subscription it will have, notes each element it is attached to and handles nothing. Each subsystem names
// its own with an alias (using ZmBehav_PageScan = ZmBehav_Placeholder<"ZmBehav_PageScan">), which its class
// replaces.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "behaviors/ZmBehav.h"

namespace behaviors {

// A behaviour's name as a template argument; it lives as long as the program. Made implicitly from the
// literal, so an alias names its behaviour plainly.
template <size_t Length>
struct BehaviorName {
  constexpr BehaviorName(const char (&text)[Length]) { std::copy_n(text, Length, value); }
  char value[Length]{};
};

struct PlaceholderAttachment {
  std::string name;
  HELEMENT element;
};

void RecordPlaceholderAttachment(const char* name, HELEMENT element);
std::vector<PlaceholderAttachment> RecordedPlaceholderAttachments();
void ClearPlaceholderAttachments();

}  // namespace behaviors

template <behaviors::BehaviorName PageName>
class ZmBehav_Placeholder : public ZmBehav {
 public:
  explicit ZmBehav_Placeholder(UINT subscription = 0) : ZmBehav(PageName.value, subscription) {}

  void attached(HELEMENT element) override { behaviors::RecordPlaceholderAttachment(PageName.value, element); }
  void detached(HELEMENT) override {}
  BOOL handle_event(HELEMENT, BEHAVIOR_EVENT_PARAMS&) override { return FALSE; }
  BOOL handle_scripting_call(HELEMENT, XCALL_PARAMS&) override { return FALSE; }
  bool OnHtmCommand(ZmHtm_Command&) override { return false; }
};
