#pragma once

// The program's own behaviour events, which the HTML windows send to the elements of their pages.

#include "crt/WinTypes.h"

// The body of every loaded document (the page and each frame's) gets this behaviour event.
inline constexpr UINT kDocumentLoadedEvent = 0x20B;
// The group event a subscribed element receives (reason: the group number).
inline constexpr UINT kGroupNotificationEvent = 0x202;
// The same with a queued message (reason: a const CMessage* with the message's type and a copy of its
// payload, valid during the call).
inline constexpr UINT kGroupMessageEvent = 0x203;
