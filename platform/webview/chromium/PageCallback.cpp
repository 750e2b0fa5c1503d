#include "PageCallback.h"

#include <json/writer.h>

#include "BridgeScript.h"
#include "ScriptContexts.h"
#include "ScriptValues.h"

namespace webview::chromium {
namespace {

std::string CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace

PageCallback::PageCallback(DevToolsConnection& connection, std::string sessionId, int contextId, std::string key)
    : connection_(connection), sessionId_(std::move(sessionId)), contextId_(contextId), key_(std::move(key)) {}

bool PageCallback::Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
                           CefRefPtr<CefV8Value>&, CefString&) {
  // A connection that is no longer the running runtime's may be gone with it.
  if (ActiveConnection() != &connection_ || !ScriptContexts::Instance().IsAlive(sessionId_, contextId_)) {
    return true;
  }
  Json::Value params;
  params["expression"] = Expression(arguments);
  params["contextId"] = contextId_;
  connection_.Send(sessionId_, "Runtime.evaluate", params);
  return true;
}

// JSON texts are script literals, so neither the key nor the arguments can reach beyond the call.
std::string PageCallback::Expression(const CefV8ValueList& arguments) const {
  Json::Value values(Json::arrayValue);
  for (const CefRefPtr<CefV8Value>& argument : arguments) {
    values.append(ToJson(argument));
  }
  return std::string(kBridgeAnswer) + "(" + CompactJson(Json::Value(key_)) + "," + CompactJson(values) + ")";
}

}  // namespace webview::chromium
