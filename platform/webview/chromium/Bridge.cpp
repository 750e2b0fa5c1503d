/*
 * Connects a page's script to the program's native functions over the DevTools connection.
 * InstallBridge sends the commands that set up the binding and the script; from then on events
 * drive the work. A created context is entered in ScriptContexts, a binding call is parsed and run
 * as a native function, an uncaught error is passed to the render side, and a destroyed context is
 * taken out and its page released. ScriptContexts, keyed by session and context id, is the state
 * these handlers share, so a call from a context it does not hold as alive is dropped.
 */
#include "Bridge.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

#include <json/reader.h>

#include "BridgeScript.h"
#include "PageCallback.h"
#include "ReservedOrigin.h"
#include "ScriptContexts.h"
#include "ScriptValues.h"
#include "fake/RenderSide.h"

namespace webview::chromium {
namespace {

// The natives of the program's extension the script calls; a page cannot reach any other native through it.
const std::set<std::string>& BridgeNatives() {
  static const std::set<std::string> natives{"zmCommand", "sendMessage", "asyncCall"};
  return natives;
}

// Gives a null value for a missing member or for something that is no object, so lookups can be
// nested without checks between them. The result refers into the object, which has to outlive it.
const Json::Value& Member(const Json::Value& object, const char* name) {
  return object.isObject() ? object[name] : Json::Value::nullSingleton();
}

std::optional<int> ContextId(const Json::Value& params, const char* name) {
  const Json::Value& id = Member(params, name);
  return id.isInt() ? std::optional<int>(id.asInt()) : std::nullopt;
}

std::optional<Json::Value> ParsedJson(const std::string& text) {
  Json::CharReaderBuilder builder;
  Json::Value parsed;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) {
    return std::nullopt;
  }
  return parsed;
}

struct NativeCall {
  std::string function;
  CefV8ValueList arguments;
};

// Gives nothing unless the payload names one of BridgeNatives and carries an array of arguments.
// One argument that cannot be converted drops the whole call, so a native never runs with its
// arguments shifted.
std::optional<NativeCall> CallOf(const std::string& payload, const CallbackValue& callback) {
  const std::optional<Json::Value> call = ParsedJson(payload);
  if (!call) {
    return std::nullopt;
  }
  const Json::Value& function = Member(*call, "function");
  const Json::Value& arguments = Member(*call, "arguments");
  if (!function.isString() || BridgeNatives().count(function.asString()) == 0 || !arguments.isArray()) {
    return std::nullopt;
  }
  NativeCall native{function.asString(), {}};
  for (const Json::Value& argument : arguments) {
    CefRefPtr<CefV8Value> value = FromTaggedJson(argument, callback);
    if (!value) {
      return std::nullopt;
    }
    native.arguments.push_back(value);
  }
  return native;
}

// The render side's context of a main frame's page; a child frame's call runs in a context made for it, as the
// render side does for child frames.
CefRefPtr<fake::PageContext> CallingContext(const std::string& sessionId, int contextId,
                                            const CefRefPtr<CefBrowser>& browser, const CefRefPtr<CefFrame>& frame) {
  if (CefRefPtr<fake::PageContext> page = ScriptContexts::Instance().PageOf(sessionId, contextId)) {
    return page;
  }
  // A main frame's context without a page, such as one that is not the default, gets null, and its
  // call is dropped.
  return frame->IsMain() ? nullptr : new fake::PageContext(browser, frame);
}

// V8 words an uncaught error as "Uncaught" and the thrown value's first line.
std::string ExceptionMessage(const Json::Value& details) {
  const Json::Value& text = Member(details, "text");
  std::string message = text.isString() ? text.asString() : "Uncaught";
  const Json::Value& thrown = Member(details, "exception");
  const Json::Value& description = Member(thrown, "description");
  const Json::Value& value = Member(thrown, "value");
  // A thrown Error has a description, with the stack on its later lines; a thrown string or number
  // may have only a value. "Uncaught" with the value "x" gives "Uncaught x", and an object without
  // a description adds nothing.
  const Json::Value& shown = description.isString() ? description : value;
  if (shown.isConvertibleTo(Json::stringValue) && !shown.isNull()) {
    const std::string words = shown.asString();
    message += " " + words.substr(0, words.find('\n'));
  }
  return message;
}

}  // namespace

// Each command takes its reply from the group, so the caller must seal it only after this returns;
// the step then waits for all four answers.
void InstallBridge(DevToolsConnection& connection, const std::string& sessionId, AwaitedReplies& installed) {
  // Chromium runs a script for new documents in a main frame only once the page domain is on.
  connection.Send(sessionId, "Page.enable", Json::objectValue, installed.Member());
  connection.Send(sessionId, "Runtime.enable", Json::objectValue, installed.Member());
  Json::Value binding;
  binding["name"] = kBridgeBinding;
  connection.Send(sessionId, "Runtime.addBinding", binding, installed.Member());
  Json::Value script;
  script["source"] = BridgeScript();
  connection.Send(sessionId, "Page.addScriptToEvaluateOnNewDocument", script, installed.Member());
}

void OnContextCreated(DevToolsConnection&, const std::string& sessionId, const Json::Value& params,
                      CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  const Json::Value& context = Member(params, "context");
  const std::optional<int> contextId = ContextId(context, "id");
  if (!contextId) {
    return;
  }
  const Json::Value& isDefault = Member(Member(context, "auxData"), "isDefault");
  CefRefPtr<fake::PageContext> page;
  // Other contexts are still added below, with no page, and CallingContext later decides what
  // their calls run in.
  if (isDefault.isBool() && isDefault.asBool() && browser && frame && frame->IsMain()) {
    page = fake::OpenRenderContext(browser, frame);
  }
  ScriptContexts::Instance().Add(sessionId, *contextId, page);
}

void OnContextDestroyed(const std::string& sessionId, const Json::Value& params, CefRefPtr<CefBrowser>) {
  const std::optional<int> contextId = ContextId(params, "executionContextId");
  // Empty parameters mean that all contexts of the session are gone, and Remove is then called
  // without an id. Parameters that have content but no usable id are ignored, so a malformed event
  // cannot clear the whole session.
  const bool everyContext = params.isNull() || (params.isObject() && params.empty());
  if (!contextId && !everyContext) {
    return;
  }
  for (const CefRefPtr<fake::PageContext>& page : ScriptContexts::Instance().Remove(sessionId, contextId)) {
    fake::ReleaseRenderContext(page);
  }
}

void OnBindingCalled(DevToolsConnection& connection, const std::string& sessionId, const Json::Value& params,
                     CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  const std::optional<int> contextId = ContextId(params, "executionContextId");
  const Json::Value& name = Member(params, "name");
  const Json::Value& payload = Member(params, "payload");
  if (!contextId || !name.isString() || name.asString() != kBridgeBinding || !payload.isString() || !browser ||
      !frame || !ScriptContexts::Instance().IsAlive(sessionId, *contextId)) {
    return;
  }
  CefRefPtr<fake::PageContext> context = CallingContext(sessionId, *contextId, browser, frame);
  if (!context) {
    return;
  }
  // A page function among the arguments arrives as a key; the function made for it here remembers
  // the session and context the key belongs to.
  const std::optional<NativeCall> call = CallOf(payload.asString(), [&](const std::string& key) {
    return CefV8Value::CreateFunction(CefString(key), new PageCallback(connection, sessionId, *contextId, key));
  });
  if (call) {
    // The script raised the errors of wrong arguments already; what the handler says back has nowhere to go.
    fake::RunNative(context, call->function, call->arguments);
  }
}

void OnExceptionThrown(const std::string& sessionId, const Json::Value& params, CefRefPtr<CefBrowser>,
                       CefRefPtr<CefFrame>) {
  const Json::Value& details = Member(params, "exceptionDetails");
  const std::optional<int> contextId = ContextId(details, "executionContextId");
  // An error from a context without a page has nowhere to be reported and is dropped.
  CefRefPtr<fake::PageContext> page = contextId ? ScriptContexts::Instance().PageOf(sessionId, *contextId) : nullptr;
  if (!page) {
    return;
  }
  const Json::Value& url = Member(details, "url");
  const Json::Value& line = Member(details, "lineNumber");
  // The protocol counts lines from 0, the render side from 1.
  fake::ReportUncaught(page, ExceptionMessage(details), url.isString() ? FromChromium(url.asString()) : "",
                       line.isInt() ? line.asInt() + 1 : 0);
}

}  // namespace webview::chromium
