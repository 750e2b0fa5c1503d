#pragma once

// Usage tracking of the controls users click and the selections they change: a text naming the page, the
// kind of control and its binding, handed to the application's page-view tracker.

#include <optional>
#include <string>
#include <string_view>

#include "hlengine/EventTypes.h"

namespace htmlui {

// Nothing for events that are not tracked or controls without a label.
std::optional<std::u16string> ElementEventTrackingText(const BEHAVIOR_EVENT_PARAMS& event, std::u16string_view pageUrl);

}  // namespace htmlui

void TrackElementEvent(const BEHAVIOR_EVENT_PARAMS& event, std::u16string_view pageUrl);
