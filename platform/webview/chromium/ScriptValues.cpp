/*
 * Converts script values both ways: FromTaggedJson builds them from JSON that names each value's
 * kind, and ToJson writes them as plain JSON without kinds. Array and Object call FromTaggedJson
 * for their members, so nested values are built depth first and one bad member makes the whole
 * result null. The callback is handed down so that functions can also occur inside arrays and
 * objects.
 */
#include "ScriptValues.h"

#include <cmath>
#include <limits>
#include <map>

namespace webview::chromium {
namespace {

// JSON has no numbers for these three, so they arrive by name; another name gives null.
CefRefPtr<CefV8Value> NonFinite(const std::string& name) {
  static const std::map<std::string, double> values{{"NaN", std::numeric_limits<double>::quiet_NaN()},
                                                    {"Infinity", std::numeric_limits<double>::infinity()},
                                                    {"-Infinity", -std::numeric_limits<double>::infinity()}};
  auto found = values.find(name);
  return found == values.end() ? nullptr : CefV8Value::CreateDouble(found->second);
}

CefRefPtr<CefV8Value> Number(const Json::Value& value) {
  // A "v" of "-Infinity" goes by name, while 1.5 is taken as it is. A whole number such as 3 is
  // accepted too and becomes the double 3.0.
  if (value.isString()) {
    return NonFinite(value.asString());
  }
  return value.isNumeric() ? CefV8Value::CreateDouble(value.asDouble()) : nullptr;
}

CefRefPtr<CefV8Value> Array(const Json::Value& items, const CallbackValue& callback) {
  if (!items.isArray()) {
    return nullptr;
  }
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(static_cast<int>(items.size()));
  for (Json::ArrayIndex index = 0; index < items.size(); ++index) {
    CefRefPtr<CefV8Value> item = FromTaggedJson(items[index], callback);
    // The array built so far is given up, so the caller never gets one with gaps.
    if (!item) {
      return nullptr;
    }
    array->SetValue(static_cast<int>(index), item);
  }
  return array;
}

CefRefPtr<CefV8Value> Object(const Json::Value& members, const CallbackValue& callback) {
  if (!members.isObject()) {
    return nullptr;
  }
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
  for (const std::string& name : members.getMemberNames()) {
    CefRefPtr<CefV8Value> member = FromTaggedJson(members[name], callback);
    if (!member) {
      return nullptr;
    }
    object->SetValue(CefString(name), member, V8_PROPERTY_ATTRIBUTE_NONE);
  }
  return object;
}

}  // namespace

CefRefPtr<CefV8Value> FromTaggedJson(const Json::Value& tagged, const CallbackValue& callback) {
  // Reading an absent name from a const JSON object gives a null value, so a missing "t" fails
  // this test, and a missing "v" below fails the type check of the kinds that need a value.
  if (!tagged.isObject() || !tagged["t"].isString()) {
    return nullptr;
  }
  const std::string kind = tagged["t"].asString();
  const Json::Value& value = tagged["v"];
  if (kind == "undefined") {
    return CefV8Value::CreateUndefined();
  }
  if (kind == "null") {
    return CefV8Value::CreateNull();
  }
  if (kind == "bool") {
    return value.isBool() ? CefV8Value::CreateBool(value.asBool()) : nullptr;
  }
  if (kind == "int") {
    // isInt also checks the range: 2147483647 passes, while 2147483648 is refused and gives null.
    return value.isInt() ? CefV8Value::CreateInt(value.asInt()) : nullptr;
  }
  if (kind == "double") {
    return Number(value);
  }
  if (kind == "string") {
    return value.isString() ? CefV8Value::CreateString(CefString(value.asString())) : nullptr;
  }
  if (kind == "array") {
    return Array(value, callback);
  }
  if (kind == "object") {
    return Object(value, callback);
  }
  // A function with an empty or non-string key falls through to null, as an unknown kind does.
  if (kind == "function" && value.isString() && !value.asString().empty()) {
    return callback(value.asString());
  }
  return nullptr;
}

Json::Value ToJson(const CefRefPtr<CefV8Value>& value) {
  // This comes before the object case at the end, which would otherwise list a function's keys.
  if (!value || value->IsFunction() || value->IsUndefined() || value->IsNull()) {
    return Json::nullValue;
  }
  if (value->IsBool()) {
    return value->GetBoolValue();
  }
  if (value->IsInt()) {
    return value->GetIntValue();
  }
  if (value->IsDouble()) {
    // JSON cannot carry NaN or the infinities, so they are written as null, not by name as in the
    // tagged form.
    return std::isfinite(value->GetDoubleValue()) ? Json::Value(value->GetDoubleValue()) : Json::Value();
  }
  if (value->IsString()) {
    return value->GetStringValue().ToString();
  }
  if (value->IsArray()) {
    Json::Value items(Json::arrayValue);
    for (int index = 0; index < value->GetArrayLength(); ++index) {
      // Each item keeps its place: an array of 1, a function and 2 becomes [1, null, 2].
      items.append(ToJson(value->GetValue(index)));
    }
    return items;
  }
  // What matched no kind above is read as an object by its keys. A member holding a function keeps
  // its name with a null value, and an object without keys gives an empty object, not null.
  Json::Value members(Json::objectValue);
  std::vector<CefString> keys;
  value->GetKeys(keys);
  for (const CefString& key : keys) {
    members[key.ToString()] = ToJson(value->GetValue(key));
  }
  return members;
}

}  // namespace webview::chromium
