/*
 * Turns calls from page script into process messages for the browser process. The script source
 * wraps three native functions, and Execute receives them all: it first checks the calling frame,
 * then picks the branch by function name. Plain commands and messages are sent and forgotten,
 * while an asynchronous call first stores its function with the application under a key and sends
 * that key along, so that the answer can find it.
 */
#include "browser/render/ClientAppExtensionHandler.h"

#include <cstdint>
#include <string>

#include "browser/client/IsCefFriendlyDomain.h"
#include "browser/client/IsTrustedBridgeAddress.h"
#include "browser/render/SendProcessMessageToBrowser.h"
#include "browser/render/V8ListConversions.h"
#include "webview/CefBrowser.h"
#include "webview/CefProcessMessage.h"
#include "webview/CefUrl.h"

// Each native function is declared inside its wrapper, so page script reaches it only through that
// wrapper. The wrappers pass a fixed number of arguments: app.asyncCall("f", cb) still arrives
// with three, the last one undefined. An "app" object that already exists is kept and extended.
const char kAppExtensionSource[] =
    "ZmCommand = function(cmd) {    native function zmCommand();    zmCommand(cmd);};var app;if (!app)  app = {};"
    "(function() {  app.sendMessage = function(name, arguments) {    native function sendMessage();    return "
    "sendMessage(name, arguments);  };  app.asyncCall = function(name, callback, args) {    native function "
    "asyncCall();    return asyncCall(name, callback, args);  };})();";

namespace {

constexpr char kInvalidArguments[] = "Invalid method arguments";

// The render process cannot know the address the program opened in the window; it can only be one the browser
// may load, so a friendly https host passes here and the browser side decides on the opened host.
bool IsTrustedHere(const CefString& url) {
  if (IsTrustedBridgeAddress(url.ToString16(), u"")) {
    return true;
  }
  CefURLParts parts;
  return CefParseURL(url, parts) && parts.scheme.ToString16() == u"https" &&
         IsCefFriendlyDomain(parts.host.ToString16().c_str());
}

// A context without a frame cannot send either, so only a frame's own address can refuse the call.
bool IsRefusedCaller(const CefRefPtr<CefV8Context>& context) {
  CefRefPtr<CefFrame> frame = context ? context->GetFrame() : nullptr;
  return frame && (!frame->IsMain() || !IsTrustedHere(frame->GetURL()));
}

// The browser's number followed by the context object's address in decimal: browser 1 and address
// 0x1000 give "14096". The stored entry holds a reference to that object, so the address cannot be
// reused while the entry exists.
std::string CallbackKey(int browserId, const CefRefPtr<CefV8Context>& context) {
  return std::to_string(browserId) + std::to_string(reinterpret_cast<uintptr_t>(context.get()));
}

bool ZmCommand(const CefV8ValueList& arguments) {
  if (arguments.empty() || !arguments[0]->IsString()) {
    return false;
  }
  // The sender takes its arguments as an array, so the single string is wrapped in one.
  CefRefPtr<CefV8Value> command = CefV8Value::CreateArray(1);
  command->SetValue(0, arguments[0]);
  SendProcessMessageToBrowser("zmCommand", command);
  return true;
}

bool SendMessage(const CefV8ValueList& arguments) {
  if (arguments.empty() || arguments.size() > 2 || !arguments[0]->IsString()) {
    return false;
  }
  const std::string name = arguments[0]->GetStringValue().ToString();
  if (name.empty()) {
    return false;
  }
  // A second argument that is no array, such as the undefined the wrapper passes when the page
  // gives none, is left out without an error and the message goes with an empty list.
  const bool withArray = arguments.size() == 2 && arguments[1]->IsArray();
  SendProcessMessageToBrowser(name, withArray ? arguments[1] : nullptr);
  return true;
}

}  // namespace

bool ClientAppExtensionHandler::Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>&, CefString& exception) {
  if (IsRefusedCaller(CefV8Context::GetCurrentContext())) {
    // True without an exception text, so the page sees only an undefined result.
    return true;
  }
  const std::string function = name.ToString();
  // A helper returns false for unfit arguments; the call then matches no later branch and ends at
  // the exception below.
  if (function == "zmCommand" && ZmCommand(arguments)) {
    return true;
  }
  if (function == "sendMessage" && SendMessage(arguments)) {
    return true;
  }
  if (function == "asyncCall" && arguments.size() >= 2 && arguments[0]->IsString() && arguments[1]->IsFunction()) {
    return AsyncCall(arguments);
  }
  exception = CefString(kInvalidArguments);
  return true;
}

// Without a browser the call stays unanswered: nothing is kept or sent and no exception is raised.
bool ClientAppExtensionHandler::AsyncCall(const CefV8ValueList& arguments) {
  const CefString function = arguments[0]->GetStringValue();
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  if (!browser) {
    return false;
  }
  const std::string key = CallbackKey(browser->GetIdentifier(), context);
  // Stored before the message is sent, so that the entry is there whenever the answer comes.
  clientApp_->SetAsyncCallback(key, context, arguments[1]);
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(CefString("asyncCall"));
  CefRefPtr<CefListValue> items = message->GetArgumentList();
  // The message's layout is fixed: item 0 is the function name, item 1 the argument list or null,
  // item 2 the key. Null keeps the key at its index when there are no arguments.
  items->SetString(0, function);
  if (arguments.size() == 3 && arguments[2]->IsArray()) {
    CefRefPtr<CefListValue> callArguments = CefListValue::Create();
    CopyV8ArrayToList(arguments[2], callArguments);
    items->SetList(1, callArguments);
  } else {
    items->SetNull(1);
  }
  items->SetString(2, CefString(key));
  browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}
