/*
 * Builds a process message, copies an optional V8 array into its argument list and sends it to the
 * browser process through the browser of the running script's context.
 */
#include "browser/render/SendProcessMessageToBrowser.h"

#include "browser/render/V8ListConversions.h"
#include "webview/CefBrowser.h"
#include "webview/CefProcessMessage.h"

void SendProcessMessageToBrowser(const std::string& name, const CefRefPtr<CefV8Value>& arguments) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(CefString(name));
  if (arguments) {
    CopyV8ArrayToList(arguments, message->GetArgumentList());
  }
  // Works only while a context is entered; without one, or without its browser, the message is
  // dropped silently.
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  if (CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr) {
    browser->SendProcessMessage(PID_BROWSER, message);
  }
}
