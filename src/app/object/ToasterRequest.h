#pragma once

// The toaster request every notification handler builds the same way: a body from a page-pool element used
// as a format, a title, the message type and button flags, sent synchronously to the tray window, which
// queues a copy when it cannot show it at once. The life time is left to the tray (-1: the message type's).

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "crt/Format.h"
#include "crt/WinTypes.h"

class NotificationHost;
class ZmPopupMessageParams;
class ZmToasterFactory;

// The tray window's message for a toaster request; lParam the request, which lives until the send returns.
inline constexpr UINT WM_ZM_SHOW_POPUP_MESSAGE = 0x83E9;
inline constexpr int32_t kToasterLifeOfType = -1;
inline constexpr const char16_t* kPlainToasterTemplate = u"IDR_HTM_TASKBAR_POPUP";

struct ToasterRecipe {
  std::u16string body;
  std::u16string title;
  bool upperCaseTitle = false;
  int32_t messageType = 0;
  int32_t buttonFlags = 0;
  std::u16string initParam;
  std::u16string templateName = kPlainToasterTemplate;
  // Null: a plain toaster.
  std::shared_ptr<ZmToasterFactory> factory;
  // Empty: nothing is tracked.
  std::u16string trackingLabel;
};

// The pool element's text filled with the values by the checked formatter; outside texts among the values
// must come escaped (EscapedForMarkup). Empty when the pool has no such element.
std::u16string PoolToasterBody(NotificationHost& host, LPCWSTR elementId, std::span<const crt::FormatArg> values);

// An outside text (file, detection, path) as it may go into a toaster's markup; null counts as empty.
std::u16string EscapedForMarkup(LPCWSTR text);

// The request the recipe gives, as the tray window receives it.
ZmPopupMessageParams MakeToasterRequest(const ToasterRecipe& recipe);

// Sends the request and answers the tray window's result; without a tray window nothing is sent and 0 answered.
LRESULT SendToasterRequest(NotificationHost& host, const ToasterRecipe& recipe);
