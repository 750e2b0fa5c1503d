#pragma once

// The program's own behaviour events, beyond the engine's, which the HTML windows and the behaviours send to the
// elements of their pages: one name per code, also where a behaviour posts an event to itself. The settings
// list's cell exchange (0x208 and 0x209) is named below the window framework, in settings/interfaces.

#include "crt/WinTypes.h"

// A virtual grid lays its rows out anew.
inline constexpr UINT kLayoutEvent = 0x100;
// The group event a subscribed element receives (reason: the group number, an AppEvent code).
inline constexpr UINT kGroupNotificationEvent = 0x202;
// The same with a queued message (reason: a const CMessage* with the message's type and a copy of its
// payload, valid during the call).
inline constexpr UINT kGroupMessageEvent = 0x203;
// A list's or a slider's value changed: the main window takes the bound value of the element. The clock posts
// it to itself for its first refresh.
inline constexpr UINT kValueChangedEvent = 0x205;
// A sliding box's header opens or closes its box.
inline constexpr UINT kToggleEvent = 0x206;
// The element shows its facts anew: the clock's tick, the version's and the validation's refresh.
inline constexpr UINT kRefreshEvent = 0x207;
// The frame's body gets it when the task bar is to take the focus.
inline constexpr UINT kTaskBarTabEvent = 0x20A;
// The body of every loaded document (the page and each frame's) gets this behaviour event.
inline constexpr UINT kDocumentLoadedEvent = 0x20B;
// A property list shows the preview of its cells.
inline constexpr UINT kShowPreviewEvent = 0x20C;
// A traffic LED's lit time is up.
inline constexpr UINT kLedTimeUpEvent = 10040;
