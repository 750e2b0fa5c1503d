#pragma once

// The usage-tracking event of a command run from a page: its category says where the command came from
// (a banner, the main window's menu, a tile or page, a dialog or popup), its action is the command text.

#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

namespace htmlui {

struct UiTrackingEvent {
  int kind = 0;
  std::u16string category;
  std::u16string action;
  std::u16string label;
};

// Where tracking events go (the process's usage trackers); nothing is tracked without one.
class UiTrackingSink {
 public:
  virtual ~UiTrackingSink() = default;
  virtual void TrackEvent(const UiTrackingEvent& event) = 0;
};

void SetUiTrackingSink(UiTrackingSink* sink);
UiTrackingSink* CurrentUiTrackingSink();

struct CommandTrackingFacts {
  std::u16string_view commandText;
  std::u16string_view verb;                             // the command's second token; empty without one
  HELEMENT element = nullptr;                           // the element the command came from
  HWND window = nullptr;                                // the HTML window it came from; null without one
  std::u16string_view pageUrl;                          // that window's page URL
  HWND mainWindow = nullptr;                            // the application's main window; null without one
  std::optional<std::u16string_view> mainContentsPage;  // when the main window is a frame
};

inline constexpr size_t kTrackedActionLength = 60;

// Nothing for a brace-enclosed command sequence.
std::optional<UiTrackingEvent> MakeCommandTrackingEvent(const CommandTrackingFacts& facts);

}  // namespace htmlui
