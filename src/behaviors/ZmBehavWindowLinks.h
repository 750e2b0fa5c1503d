#pragma once

// Where a behaviour meets the HTML window that carries its element and the command layer: subscriptions
// to the window's notification groups and the usage tracking of commands raised in its element.

#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "notify/core/AppEvent.h"

namespace behaviors {

// True when the element has an "id" and an HTML window carries it, which then holds it in the group.
bool SubscribeInHtmlWindow(AppEvent event, HELEMENT element);
void UnsubscribeInHtmlWindow(HELEMENT element);
// Reports the command named `name`, raised by `target` inside the behaviour's `element`, for usage tracking
// with the element's HTML window; the command is not run.
void TrackElementCommand(std::u16string_view name, HELEMENT target, HELEMENT element);

}  // namespace behaviors
