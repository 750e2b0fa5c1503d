/*
 * Handles two events of the reset dialog by calling named methods on its window. on_event sorts
 * them by target and code: a finished load goes to LoadContent, a click to StartCleanup, and both
 * reach the window through CallWindow, which passes texts in and brings a text back.
 */
#include "browsercleanup/ResetSettingsScript.h"

#include <string>
#include <vector>

#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "hlengine/Value.h"
#include "htmlui/windows/HtmlWindowEvents.h"

namespace browsercleanup {

namespace {

using htmlayout::dom::element;

// The window's answer to the call, as text; empty when it gave none.
std::u16string CallWindow(const element& caller, const char* method, const std::vector<std::u16string>& arguments) {
  std::vector<json::value> values;
  // With the room reserved, the values stay in place while their raw forms are collected, and they
  // live until the call is over.
  values.reserve(arguments.size());
  std::vector<VALUE> raw;
  for (const std::u16string& argument : arguments) {
    raw.push_back(values.emplace_back(argument).raw());
  }
  XCALL_PARAMS call;
  call.methodID = XCALL;
  call.method_name = method;
  call.argc = static_cast<UINT>(raw.size());
  call.argv = raw.data();
  caller.call_behavior_method(&call);
  // The answer must be taken before ValueClear empties the returned value.
  const json::value answer = json::value::from(call.retval);
  ValueClear(&call.retval);
  return answer.is_string() ? answer.get_string() : std::u16string();
}

void LoadContent(const element& page) {
  element frame = page.root().find_first(".ipm_frame");
  const char16_t* contentElement = frame.is_valid() ? frame.get_attribute("ipm_element") : nullptr;
  if (contentElement == nullptr) {
    return;
  }
  const std::u16string url = CallWindow(page, "InitIPMUrl", {contentElement});
  // Without an address the frame keeps what it shows.
  if (!url.empty()) {
    frame.request_data(url.c_str());
  }
}

void StartCleanup(const element& button) {
  const char16_t* provider = button.get_attribute("search_provider_id");
  // A missing provider is sent as an empty text, so that the mask, when there is one, is always
  // the second argument.
  std::vector<std::u16string> arguments{provider != nullptr ? provider : u""};
  if (const char16_t* mask = button.get_attribute("elements_to_reset")) {
    arguments.emplace_back(mask);
  }
  CallWindow(button, "StartCleanup", arguments);
}

}  // namespace

ResetSettingsScript::ResetSettingsScript() : event_handler(HANDLE_BEHAVIOR_EVENT) {}

ResetSettingsScript& ResetSettingsScript::Instance() {
  static ResetSettingsScript script;
  return script;
}

// Only the element's own events count: the content's load bubbles up to the page's body too.
BOOL ResetSettingsScript::on_event(HELEMENT element, HELEMENT target, UINT code, UINT_PTR) {
  if (target != element) {
    return FALSE;
  }
  const htmlayout::dom::element self(element);
  if (code == kDocumentLoadedEvent) {
    LoadContent(self);
  } else if (code == BUTTON_CLICK) {
    StartCleanup(self);
    // The click counts as handled here; the load event is left open to other handlers.
    return TRUE;
  }
  return FALSE;
}

}  // namespace browsercleanup
