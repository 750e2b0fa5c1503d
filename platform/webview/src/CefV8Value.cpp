/*
 * Script values as one class whose kind says which fields count. The Create functions set the kind
 * and its content, with numbers kept as a double. Properties and array elements are reached under
 * the value's mutex, and absent ones read as undefined instead of null. Calling a function either
 * runs its native handler or, when it has none, records the call in the journal.
 */
#include <cmath>
#include <limits>

#include "V8Journal.h"
#include "webview/CefV8.h"

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() { return new CefV8Value(Kind::kUndefined); }
CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return new CefV8Value(Kind::kNull); }

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  CefRefPtr<CefV8Value> created(new CefV8Value(Kind::kBool));
  created->bool_ = value;
  return created;
}

// A double holds each 32-bit integer exactly, so nothing is lost; IsInt and IsUInt work out later
// whether the number is whole.
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32_t value) { return CreateDouble(value); }
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32_t value) { return CreateDouble(value); }

CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  CefRefPtr<CefV8Value> created(new CefV8Value(Kind::kNumber));
  created->number_ = value;
  return created;
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  CefRefPtr<CefV8Value> created(new CefV8Value(Kind::kString));
  created->text_ = value;
  return created;
}

CefRefPtr<CefV8Value> CefV8Value::CreateObject(std::nullptr_t) { return new CefV8Value(Kind::kObject); }

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  CefRefPtr<CefV8Value> created(new CefV8Value(Kind::kArray));
  // A negative length makes an empty array. The null elements are holes that GetValue reports as
  // undefined.
  created->elements_.resize(static_cast<size_t>(length < 0 ? 0 : length), nullptr);
  return created;
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler) {
  CefRefPtr<CefV8Value> created(new CefV8Value(Kind::kFunction));
  created->text_ = name;
  // A null handler is allowed and marks a function of the page, which ExecuteFunction records
  // instead of running.
  created->handler_ = std::move(handler);
  return created;
}

// Decided by the number, not by how it was created: 3.0 counts and 3.5 does not. 2147483648 fails
// here but passes IsUInt. NaN fails because it is not equal to itself.
bool CefV8Value::IsInt() const {
  return kind_ == Kind::kNumber && std::trunc(number_) == number_ && number_ >= std::numeric_limits<int32_t>::min() &&
         number_ <= std::numeric_limits<int32_t>::max();
}

bool CefV8Value::IsUInt() const {
  return kind_ == Kind::kNumber && std::trunc(number_) == number_ && number_ >= 0 &&
         number_ <= std::numeric_limits<uint32_t>::max();
}

bool CefV8Value::HasValue(const CefString& key) {
  std::lock_guard lock(mutex_);
  return properties_.count(key) != 0;
}

CefRefPtr<CefV8Value> CefV8Value::GetValue(const CefString& key) {
  std::lock_guard lock(mutex_);
  auto found = properties_.find(key);
  return found == properties_.end() ? CreateUndefined() : found->second;
}

// The attribute has no effect. A null value is refused, so a property that is found is never a
// null pointer.
bool CefV8Value::SetValue(const CefString& key, CefRefPtr<CefV8Value> value, cef_v8_propertyattribute_t) {
  if (!IsObject() || !value) {
    return false;
  }
  std::lock_guard lock(mutex_);
  properties_[key] = std::move(value);
  return true;
}

CefRefPtr<CefV8Value> CefV8Value::GetValue(int index) {
  std::lock_guard lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= elements_.size() || !elements_[static_cast<size_t>(index)]) {
    return CreateUndefined();
  }
  return elements_[static_cast<size_t>(index)];
}

bool CefV8Value::SetValue(int index, CefRefPtr<CefV8Value> value) {
  if (!IsArray() || index < 0 || !value) {
    return false;
  }
  std::lock_guard lock(mutex_);
  if (static_cast<size_t>(index) >= elements_.size()) {
    // Writing past the end stretches the array: index 5 in an array of 2 makes the length 6 and
    // leaves 2 to 4 as holes.
    elements_.resize(static_cast<size_t>(index) + 1, nullptr);
  }
  elements_[static_cast<size_t>(index)] = std::move(value);
  return true;
}

bool CefV8Value::GetKeys(std::vector<CefString>& keys) {
  std::lock_guard lock(mutex_);
  for (const auto& entry : properties_) {
    // Keys are added to what the vector already holds; it is not cleared first.
    keys.push_back(entry.first);
  }
  return IsObject();
}

int CefV8Value::GetArrayLength() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(elements_.size());
}

// Null means that the value is not a function or that the handler reported an exception; a handler
// that sets no result gives undefined. The mutex is not held during the call, so the handler can
// use this value's properties.
CefRefPtr<CefV8Value> CefV8Value::ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) {
  if (!IsFunction()) {
    return nullptr;
  }
  if (!handler_) {
    webview::RecordPageFunctionCall(text_.ToString(), arguments);
    return CreateUndefined();
  }
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  handler_->Execute(text_, object, arguments, retval, exception);
  // Overwritten on each handler call, so a successful one clears the text of an earlier exception.
  exception_ = exception;
  return exception.empty() ? (retval ? retval : CreateUndefined()) : nullptr;
}

// The context is ignored; the call runs just as ExecuteFunction does.
CefRefPtr<CefV8Value> CefV8Value::ExecuteFunctionWithContext(CefRefPtr<CefV8Context>, CefRefPtr<CefV8Value> object,
                                                             const CefV8ValueList& arguments) {
  return ExecuteFunction(std::move(object), arguments);
}
