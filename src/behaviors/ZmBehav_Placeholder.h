#pragma once

// Stands for a behaviour whose own class comes with its subsystem: it answers to the page's name with the
// subscription it will have, notes each element it is attached to and handles nothing. Each subsystem names
// its own with an alias that holds both (using ZmBehav_PageSandbox = ZmBehav_Placeholder<"ZmBehav_PageSandbox",
// HANDLE_BEHAVIOR_EVENT>), which its class replaces.

#include <algorithm>
#include <cstddef>

#include "behaviors/PlaceholderAttachmentRecorder.h"
#include "behaviors/ZmBehav.h"

namespace behaviors {

// A behaviour's name as a template argument; it lives as long as the program. Made implicitly from the
// literal, so an alias names its behaviour plainly.
template <size_t Length>
struct BehaviorName {
  constexpr BehaviorName(const char (&text)[Length]) { std::copy_n(text, Length, value); }
  char value[Length]{};
};

}  // namespace behaviors

template <behaviors::BehaviorName PageName, UINT Subscription = 0>
class ZmBehav_Placeholder : public ZmBehav {
 public:
  ZmBehav_Placeholder() : ZmBehav(PageName.value, Subscription) {}

  void attached(HELEMENT element) override { behaviors::RecordPlaceholderAttachment(PageName.value, element); }
  void detached(HELEMENT) override {}
  BOOL handle_event(HELEMENT, BEHAVIOR_EVENT_PARAMS&) override { return FALSE; }
  BOOL handle_scripting_call(HELEMENT, XCALL_PARAMS&) override { return FALSE; }
  bool OnHtmCommand(ZmHtm_Command&) override { return false; }
};
