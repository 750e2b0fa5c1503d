/*
 * Waits for the page's document-loaded event, asks for the address through a behavior method call
 * that starts at the page's element, then has the frame request it. An answer that is not a string
 * becomes an empty address, and then nothing is requested.
 */
#include "htmlui/resources/RemoteContentLoader.h"

#include <string>

#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "hlengine/Value.h"
#include "htmlui/windows/HtmlWindowEvents.h"

namespace htmlui {

namespace {

std::u16string AskWindowForUrl(const htmlayout::dom::element& caller) {
  XCALL_PARAMS call;
  call.methodID = XCALL;
  call.method_name = "GetUrl";
  caller.call_behavior_method(&call);
  const json::value answer = json::value::from(call.retval);
  // The answer must be taken out of `retval` before this releases it.
  ValueClear(&call.retval);
  return answer.is_string() ? answer.get_string() : std::u16string();
}

}  // namespace

RemoteContentLoader::RemoteContentLoader() : event_handler(HANDLE_BEHAVIOR_EVENT) {}

RemoteContentLoader& RemoteContentLoader::Instance() {
  static RemoteContentLoader loader;
  return loader;
}

// Only the page's own load counts: the content's body announces its load too, and that bubbles up here.
BOOL RemoteContentLoader::on_event(HELEMENT element, HELEMENT target, UINT code, UINT_PTR) {
  if (code != kDocumentLoadedEvent || target != element) {
    return FALSE;
  }
  const htmlayout::dom::element page(element);
  const std::u16string url = AskWindowForUrl(page);
  htmlayout::dom::element frame = page.root().find_first("#remote_content");
  if (!url.empty() && frame.is_valid()) {
    frame.request_data(url.c_str());
  }
  // Returned even after the request, so the event stays unhandled and others can still receive it.
  return FALSE;
}

}  // namespace htmlui
