/*
 * Sorts the events that reach a behaviour's element: notification and message events aimed at the
 * element itself go to the channel hooks, clicks, menu choices and selection changes become
 * commands, and the rest is declined. A named command is offered to OnCommand first and, when that
 * returns false, goes to the host window as a record. The hooks here do nothing, so a derived
 * class overrides just the ones it needs. One object can serve many elements, so subscribed_
 * speaks for all of them together.
 */
#include "behaviors/ZmBehav.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "behaviors/ZmBehavWindowLinks.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/elements/ElementHelpers.h"
#include "notify/core/CMessage.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

constexpr const char* kButtonPressMethod = "button_press";

// The first of the attributes the element has; null when it has none of them.
const char16_t* FirstAttribute(const htmlayout::dom::element& element, std::initializer_list<const char*> names) {
  // The order of the names is their precedence, and an attribute that is present but empty still
  // ends the search.
  for (const char* name : names) {
    if (const char16_t* value = element.get_attribute(name)) {
      return value;
    }
  }
  return nullptr;
}

bool IsCommandEvent(UINT code) {
  return code == SELECT_SELECTION_CHANGED || code == (BUTTON_CLICK | SINKING) || code == MENU_ITEM_CLICK;
}

// Pages pass ids as strings; a number stands for its decimal text.
std::u16string ValueAsText(const VALUE& raw) {
  const json::value value = json::value::from(raw);
  if (value.is_int()) {
    const std::string digits = std::to_string(value.get(0));
    return std::u16string(digits.begin(), digits.end());
  }
  return value.get_string();
}

}  // namespace

ZmBehav::ZmBehav(const char* name, UINT subscription)
    : htmlayout::behavior(subscription, name), htmlui::GlobalBehavior(name) {}

void ZmBehav::detached(HELEMENT element) {
  // The flag is set by the first subscription that succeeds and is not cleared here, so afterwards
  // an element that did not subscribe is passed to the unsubscribe call as well.
  if (subscribed_) {
    UnsubscribeFromNotification(element);
  }
}

htmlui::GlobalBehavior* ZmBehav::AttachTo(HELEMENT element) {
  return dynamic_cast<htmlui::GlobalBehavior*>(attach(element));
}

BOOL ZmBehav::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kGroupNotificationEvent && event.heTarget == element) {
    OnChannelNotify(element, static_cast<AppEvent>(event.reason));
    return TRUE;
  }
  if (event.cmd == kGroupMessageEvent && event.heTarget == element) {
    // The reason field carries the message's address, so the message must stay alive until
    // OnChannelData returns.
    if (event.reason != 0) {
      OnChannelData(element, *reinterpret_cast<const CMessage*>(event.reason));
    }
    return TRUE;
  }
  if (!IsCommandEvent(event.cmd) || event.heTarget == nullptr) {
    return FALSE;
  }
  return RouteCommandEvent(element, event);
}

BOOL ZmBehav::RouteCommandEvent(HELEMENT element, const BEHAVIOR_EVENT_PARAMS& event) {
  const htmlayout::dom::element target(event.heTarget);
  const char16_t* nameAttribute = FirstAttribute(target, {"id", "name"});
  // A selection change skips OnCommand and goes straight to the window, as does a target with
  // neither id nor name.
  if (event.cmd != SELECT_SELECTION_CHANGED && nameAttribute != nullptr) {
    // A copy: the behaviour may change the target's attributes while it handles the command.
    const std::u16string name(nameAttribute);
    if (target.get_attribute("zm_command") == nullptr) {
      behaviors::TrackElementCommand(name, event.heTarget, element);
    }
    if (OnCommand(name, element, event.heTarget)) {
      return TRUE;
    }
  }
  return SendCommandToWindow(event.heTarget, kCommandCodeDefaultRoute, 0) ? TRUE : FALSE;
}

BOOL ZmBehav::handle_scripting_call(HELEMENT element, XCALL_PARAMS& call) {
  if (call.method_name == nullptr || std::string_view(call.method_name) != kButtonPressMethod || call.argc == 0) {
    return FALSE;
  }
  return PressButton(element, call);
}

BOOL ZmBehav::PressButton(HELEMENT element, const XCALL_PARAMS& call) {
  const json::value command = json::value::from(call.argv[0]);
  if (!command.is_string()) {
    return FALSE;
  }
  htmlayout::dom::element target(element);
  // The optional second argument picks a descendant by its id; when none is found, the behaviour's
  // own element stays the target.
  if (call.argc > 1) {
    if (htmlayout::dom::element found = FindDescendantById(target, ValueAsText(call.argv[1])); found.is_valid()) {
      target = found;
    }
  }
  return OnCommand(command.get_string(), element, target) ? TRUE : FALSE;
}

bool ZmBehav::OnHtmCommand(ZmHtm_Command&) { return false; }

bool ZmBehav::OnCommand(std::u16string_view, HELEMENT, HELEMENT) { return false; }

bool ZmBehav::SendCommandToWindow(HELEMENT target, UINT code, DWORD data) {
  const htmlayout::dom::element element(target);
  const char16_t* name = FirstAttribute(element, {"id", "name", "type", "zm_command"});
  if (name == nullptr || *name == u'\0') {
    return false;
  }
  const char16_t* command = element.get_attribute("zm_command");
  ZmBehavCommandRecord record{};
  record.window = element.get_element_hwnd(true);
  record.controlId = GetDlgCtrlID(record.window);
  record.code = code;
  // The command text is zm_command when present, while the name stays the first attribute found:
  // id "ok" with zm_command "close" gives command "close" and name "ok".
  htmlui::SetRecordText(record.command, command != nullptr ? command : name);
  htmlui::SetRecordText(record.name, name);
  record.data = data;
  record.element = target;
  // SendMessageW returns only after the window has processed the message, so the record can live
  // on the stack; the receiver must not keep its address.
  return SendMessageW(record.window, WM_ZM_BEHAVIOR_COMMAND, code, reinterpret_cast<LPARAM>(&record)) != 0;
}

void ZmBehav::OnChannelData(HELEMENT, const CMessage&) {}

void ZmBehav::OnChannelNotify(HELEMENT, AppEvent) {}

void ZmBehav::SubscribeToNotification(AppEvent event, HELEMENT element) {
  if (behaviors::SubscribeInHtmlWindow(event, element)) {
    subscribed_ = true;
  }
}

void ZmBehav::UnsubscribeFromNotification(HELEMENT element) { behaviors::UnsubscribeInHtmlWindow(element); }

htmlayout::event_handler* FindBehaviorByName(const char* name, HELEMENT element) {
  for (htmlayout::behavior* behavior = htmlayout::behavior::first(); behavior != nullptr; behavior = behavior->next) {
    if (std::string_view(behavior->name) == name) {
      return behavior->attach(element);
    }
  }
  return nullptr;
}
