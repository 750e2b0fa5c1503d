#include "V8Journal.h"

#include <mutex>
#include <sstream>

#include "webview/FakeRuntime.h"

namespace webview {
namespace {

struct Calls {
  std::mutex mutex;
  std::vector<fake::FunctionCall> calls;
};

Calls& Recorded() {
  static Calls calls;
  return calls;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string ScriptLiteral(CefRefPtr<CefV8Value> value) {
  if (!value || value->IsUndefined()) {
    return "undefined";
  }
  if (value->IsNull()) {
    return "null";
  }
  if (value->IsBool()) {
    return value->GetBoolValue() ? "true" : "false";
  }
  if (value->IsInt()) {
    return std::to_string(value->GetIntValue());
  }
  if (value->IsDouble()) {
    std::ostringstream number;
    number << value->GetDoubleValue();
    return number.str();
  }
  if (value->IsString()) {
    return Quoted(value->GetStringValue().ToString());
  }
  if (value->IsFunction()) {
    return "function " + value->GetFunctionName().ToString();
  }
  std::string literal;
  if (value->IsArray()) {
    for (int index = 0; index < value->GetArrayLength(); ++index) {
      literal += (index ? "," : "") + ScriptLiteral(value->GetValue(index));
    }
    return "[" + literal + "]";
  }
  std::vector<CefString> keys;
  value->GetKeys(keys);
  for (const CefString& key : keys) {
    literal += (literal.empty() ? "" : ",") + Quoted(key.ToString()) + ":" + ScriptLiteral(value->GetValue(key));
  }
  return "{" + literal + "}";
}

void RecordPageFunctionCall(const std::string& function, const CefV8ValueList& arguments) {
  fake::FunctionCall call{function, {}};
  for (const CefRefPtr<CefV8Value>& argument : arguments) {
    call.arguments.push_back(ScriptLiteral(argument));
  }
  std::lock_guard lock(Recorded().mutex);
  Recorded().calls.push_back(std::move(call));
}

namespace fake {

CefRefPtr<CefV8Value> PageFunction(const std::string& name) {
  return CefV8Value::CreateFunction(CefString(name), nullptr);
}

std::vector<FunctionCall> FunctionCalls() {
  std::lock_guard lock(Recorded().mutex);
  return Recorded().calls;
}

}  // namespace fake
}  // namespace webview
